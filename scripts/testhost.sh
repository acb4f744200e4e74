#!/usr/bin/env bash
# Runs the stand-in host under Wine with the Tovrin.dll of the windows build
# (build it first: bash scripts/demo.sh does). The arguments go to testhost
# after the module; --help describes them as this script takes them.
set -euo pipefail
usage() {
  cat <<'EOF'
usage: bash scripts/testhost.sh [--info] [--set NAME=VALUE]... [--batch FILE | [--] COMMAND...]
       bash scripts/testhost.sh --help

Runs the stand-in host, build/windows/bin/testhost.exe, under Wine with the
real build/windows/bin/Tovrin.dll loaded (the windows build: bash scripts/demo.sh
makes it), and Wine's settings made for you. It runs the COMMAND lines given,
else the lines of the batch file FILE (a Linux path), else the lines typed at
its prompt, testhost> (Ctrl+D or exit ends the run).

  --info            print the plug-in's information record first
  --set NAME=VALUE  set a variable before the plug-in starts (noloadmsg=1 hides the load line)
  --batch FILE      run FILE as a batch file; error lines name it and the line

A line: echo TEXT, set NAME=VALUE, if [not] A==B COMMAND, help @NAME, rem TEXT,
exit; %NAME is a variable, @NAME[...] a call, worked out before the command runs.

  bash scripts/testhost.sh "echo @FACTORS[360,*,^]" "echo @GCF[12,18,24]"
  bash scripts/testhost.sh --set noloadmsg=1 --batch primes.btm

Exit status: 0 if every line succeeded, 1 if one failed, 2 for bad usage or no build.
EOF
}
case ${1:-} in
  --help | -h) usage; exit 0 ;;
esac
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
