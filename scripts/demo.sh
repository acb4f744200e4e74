#!/usr/bin/env bash
# Installs what the demo needs (scripts/setup.sh demo), builds the real
# Tovrin.dll and the stand-in host, and runs command lines with them under
# Wine, saying what it does at each step. The arguments are the command
# lines; without any it runs one.
#
#   bash scripts/demo.sh 'echo @FACTORS[360]' 'echo @GCF[12,18,24]'
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/talk.sh
start=$SECONDS
echo "demo: 1/4 checking the Debian packages the demo needs (scripts/setup.sh demo)"
bash scripts/setup.sh demo
echo "demo: 2/4 configuring the windows build in build/windows"
talk configuring cmake --preset windows
echo "demo: 3/4 building Tovrin.dll and the stand-in host (a few minutes the first time)"
talk building cmake --build --preset windows -j "$(nproc)" --target Tovrin TakeCmd testhost
lines=("$@")
((${#lines[@]})) || lines=("echo @PRIME[1000000=X]")
echo "demo: 4/4 running under Wine, $((SECONDS - start)) s so far: bash scripts/testhost.sh ${lines[*]@Q}"
exec bash scripts/testhost.sh "${lines[@]}"
