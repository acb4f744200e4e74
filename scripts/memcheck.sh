#!/usr/bin/env bash
# The native end-to-end cases under valgrind memcheck: a Debug build without
# sanitizers in build/memcheck, every testhost run (and so the module it
# loads) under memcheck. Passes only with every case passing, no memcheck
# error and no definite or indirect leak in any run.
#
#   scripts/memcheck.sh [CASE...]
#
# Logs: build/memcheck/valgrind/<pid>.log, one per testhost run.
set -euo pipefail
cd "$(dirname "$0")/.."

build=build/memcheck
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Debug -DTOVRIN_SANITIZE=OFF -DTOVRIN_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target testhost Tovrin >/dev/null

logs=$build/valgrind
rm -rf "$logs"
mkdir -p "$logs"
# The cases' own exit status is 0 or 1, so memcheck errors exit with 99.
export TESTHOST_WRAPPER="valgrind --quiet --error-exitcode=99 --leak-check=full \
--errors-for-leak-kinds=definite,indirect --show-leak-kinds=definite,indirect \
--track-origins=yes --log-file=$PWD/$logs/%p.log"
status=0
bash tests/e2e/run.sh "$build/bin/testhost" "$build/bin/libTovrin.so" "$@" || status=1

runs=0 dirty=()
for log in "$logs"/*.log; do
  runs=$((runs + 1))
  # --quiet leaves a log empty unless memcheck had something to say.
  if [[ -s $log ]]; then dirty+=("$log"); fi
done
for log in "${dirty[@]}"; do echo "memcheck: $log"; sed 's/^/    /' "$log" | head -60; done
echo "memcheck: $runs testhost runs, ${#dirty[@]} with findings"
(( status == 0 && runs > 0 && ${#dirty[@]} == 0 ))
