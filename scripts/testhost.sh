#!/usr/bin/env bash
# Runs the stand-in host under Wine with the Tovrin.dll of the windows build
# (build it first: bash scripts/demo.sh does). Arguments go to testhost after
# the module: options such as --batch FILE, then command lines (testhost --help).
# Without arguments it reads command lines from the terminal.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bin=$root/build/windows/bin
[ -f "$bin/testhost.exe" ] && [ -f "$bin/Tovrin.dll" ] || {
  echo "testhost.sh: no windows build; run bash scripts/demo.sh first" >&2
  exit 2
}
# No debug channels, and no offer to install .NET or the browser engine.
export WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=
# Wine programs take Windows paths: a batch file's too.
arguments=()
while (($#)); do
  arguments+=("$1")
  if [ "$1" = --batch ] && (($# > 1)); then arguments+=("$(winepath -w "$2")"); shift; fi
  shift
done
exec wine "$bin/testhost.exe" "$(winepath -w "$bin/Tovrin.dll")" "${arguments[@]}"
