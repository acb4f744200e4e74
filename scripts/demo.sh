#!/usr/bin/env bash
# Installs what the demo needs (scripts/setup.sh demo), builds the real
# Tovrin.dll and the stand-in host, and runs command lines with them under
# Wine. The arguments are the command lines; without any it runs one.
#
#   bash scripts/demo.sh 'echo @FACTORS[360]' 'echo @GCF[12,18,24]'
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh demo
cmake --preset windows >/dev/null
cmake --build --preset windows -j "$(nproc)" --target Tovrin TakeCmd testhost >/dev/null
lines=("$@")
((${#lines[@]})) || lines=("echo @PRIME[1000000=X]")
exec bash scripts/testhost.sh "${lines[@]}"
