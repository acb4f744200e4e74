#!/usr/bin/env bash
# End-to-end cases through the stand-in host.
#
#   run.sh [--wine] TESTHOST MODULE [CASE...]
#
# Each case in cases/ is NAME.cmd (command lines fed to testhost on standard
# input) or NAME.btm (run as a batch file with --batch, named by a relative
# path with a ".." step, from the cases folder), with the expected bytes of
# standard output and standard error in NAME.stdout and NAME.stderr (a
# missing file means empty) and optional extra testhost options in NAME.args
# (words separated by blanks, e.g. "--set noloadmsg=1"). NAME.argv, if
# present, holds the whole argument list instead, with {MODULE} for the
# module. The token {BATCHNAME} in an expected file stands for the batch
# file's full path as the host reports it, {FUNCTIONS} for the names in the
# module's function table (src/entry/function_table.h) as the host lists
# them: "@FACTORS, @GCF, ...". The expected exit status is in
# NAME.status, else 1 if NAME.stderr is not empty, else 0. Under --wine,
# NAME.wine.stdout, NAME.wine.stderr and NAME.wine.status take the place of
# the plain ones where they exist. With CASE names only those cases run.
#
# After the cases, terminal.py checks a session typed at a terminal (the
# prompt and the characters that come back), and doc_examples.py every
# example call the documentation shows with its result.
#
# --wine runs TESTHOST (testhost.exe, with TakeCmd.dll beside it) under Wine
# against MODULE (Tovrin.dll); paths handed to it are Windows paths.
#
# TESTHOST_WRAPPER (native only, optional): a command put in front of
# TESTHOST, split into words at blanks, e.g. "valgrind --log-file=/tmp/vg.%p"
# (scripts/memcheck.sh).
set -u
shopt -s nullglob

wine_mode=0
if [[ ${1:-} == --wine ]]; then wine_mode=1; shift; fi
if (( $# < 2 )); then
  echo "usage: $0 [--wine] TESTHOST MODULE [CASE...]" >&2
  exit 2
fi
testhost=$1 module=$2
shift 2
only=("$@")

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
cases=$here/cases
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Paths as the host sees them.
host_path() {
  if (( wine_mode )); then winepath -w "$1" 2>/dev/null; else printf '%s' "$1"; fi
}
absolute() { printf '%s/%s' "$(cd "$(dirname "$1")" && pwd)" "$(basename "$1")"; }

if (( wine_mode )); then
  export WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=
  # No display: a help box could not be shown, and testhost must say so.
  unset DISPLAY WAYLAND_DISPLAY
  prefix=${WINEPREFIX:-$HOME/.wine}
  [[ -f $prefix/system.reg ]] || wineboot -i >/dev/null 2>&1
  runner=(wine "$(absolute "$testhost")")
else
  wrapper=()
  if [[ -n ${TESTHOST_WRAPPER:-} ]]; then set -f; read -r -a wrapper <<< "$TESTHOST_WRAPPER"; set +f; fi
  runner=("${wrapper[@]}" "$(absolute "$testhost")")
fi
module_arg=$(host_path "$(absolute "$module")")

# The expected file of a case for this mode (the .wine variant under Wine).
expectation() {
  if (( wine_mode )) && [[ -f $cases/$1.wine.$2 ]]; then printf '%s' "$cases/$1.wine.$2"
  else printf '%s' "$cases/$1.$2"; fi
}

# The table's rows begin {u"@name", in the order the host lists them.
functions=$(grep -o '{u"@[a-z]*"' "$here/../../src/entry/function_table.h" | sed 's/^{u"//; s/"$//' | tr a-z A-Z | paste -sd ,)
functions=${functions//,/, }
if [[ -z $functions ]]; then echo "no function names in src/entry/function_table.h" >&2; exit 2; fi

# Expected file with {BATCHNAME} and {FUNCTIONS} replaced (missing file: empty).
expected() {
  if [[ -f $1 ]]; then
    BATCHNAME=$2 FUNCTIONS=$functions perl -pe 's/\{BATCHNAME\}/$ENV{BATCHNAME}/g; s/\{FUNCTIONS\}/$ENV{FUNCTIONS}/g' "$1"
  fi
}

# Differences with CR shown as ^M and line ends as $.
show_diff() {
  diff -u --label "expected $3" --label "actual $3" <(cat -A "$1") <(cat -A "$2") | sed 's/^/    /'
}

# Runs the case in $input ($file its name) with ${arguments[@]}: its output
# in $work/out and $work/err, its exit status in $status.
run_case() {
  if [[ $file == *.btm ]]; then
    ( cd "$cases" && timeout 120 "${runner[@]}" "${arguments[@]}" --batch "../cases/$file" \
        < /dev/null > "$work/out" 2> "$work/err" )
  else
    ( cd "$work" && timeout 120 "${runner[@]}" "${arguments[@]}" \
        < "$input" > "$work/out" 2> "$work/err" )
  fi
  status=$?
}

passed=0 failed=0 failures=()
for input in "$cases"/*.cmd "$cases"/*.btm; do
  file=$(basename "$input")
  name=${file%.*}
  if (( ${#only[@]} )) && [[ ! " ${only[*]} " == *" $name "* ]]; then continue; fi

  extra=()
  if [[ -f $cases/$name.args ]]; then
    set -f; read -r -d '' -a extra < "$cases/$name.args"; set +f
  fi
  arguments=("$module_arg" "${extra[@]}")
  if [[ -f $cases/$name.argv ]]; then
    set -f; read -r -d '' -a arguments < "$cases/$name.argv"; set +f
    arguments=("${arguments[@]//\{MODULE\}/$module_arg}")
  fi

  batchname=
  [[ $file == *.btm ]] && batchname=$(host_path "$input")
  run_case

  expected "$(expectation "$name" stdout)" "$batchname" > "$work/want_out"
  expected "$(expectation "$name" stderr)" "$batchname" > "$work/want_err"
  # Wine now and then fails to start a program at all (seen once in CI:
  # a case with a load message and sixteen error lines printed nothing).
  # A run that printed nothing where something was expected is run once
  # more; a fault of the module's own fails both times.
  if (( wine_mode )) && [[ ! -s $work/out && ! -s $work/err ]] \
     && [[ -s $work/want_out || -s $work/want_err ]]; then
    echo "$name printed nothing under Wine (exit status $status): once more"
    run_case
  fi
  want_status=0
  [[ -s $work/want_err ]] && want_status=1
  status_file=$(expectation "$name" status)
  [[ -f $status_file ]] && want_status=$(< "$status_file")

  ok=1
  cmp -s "$work/want_out" "$work/out" || ok=0
  cmp -s "$work/want_err" "$work/err" || ok=0
  (( status == want_status )) || ok=0
  if (( ok )); then
    passed=$((passed + 1))
  else
    failed=$((failed + 1)) failures+=("$name")
    echo "FAIL $name (exit status $status, expected $want_status)"
    cmp -s "$work/want_out" "$work/out" || show_diff "$work/want_out" "$work/out" stdout
    cmp -s "$work/want_err" "$work/err" || show_diff "$work/want_err" "$work/err" stderr
  fi
done

# The checks beyond the cases (not when only some cases were asked for).
if (( ${#only[@]} == 0 )); then
  for check in terminal doc_examples; do
    command=(python3 "$here/$check.py")
    (( wine_mode )) && command+=(--wine)
    if "${command[@]}" "${runner[@]}" "$module_arg"; then
      passed=$((passed + 1))
    else
      failed=$((failed + 1)) failures+=("$check")
    fi
  done
fi

total=$((passed + failed))
mode=native; (( wine_mode )) && mode=wine
if (( total == 0 )); then
  echo "e2e ($mode): no cases ran"
  exit 1
fi
echo "e2e ($mode): $passed of $total passed${failures:+; failed: ${failures[*]}}"
(( failed == 0 ))
