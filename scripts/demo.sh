#!/usr/bin/env bash
# Sets up, builds the real Tovrin.dll and evaluates a command line with it in
# the stand-in host under Wine. Extra arguments are further command lines.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset windows >/dev/null
cmake --build --preset windows -j "$(nproc)" >/dev/null
lines=("$@")
((${#lines[@]})) || lines=("echo @PRIME[1000000=X]")
cd build/windows
WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml= wine bin/testhost.exe bin/Tovrin.dll "${lines[@]}"
