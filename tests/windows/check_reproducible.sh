#!/usr/bin/env bash
# Builds the release twice, from two copies of the sources in two folders of
# different names, and fails unless Tovrin.dll, its debug file, the zip and
# SHA256SUMS come out byte for byte the same, and the DLL's time stamp is
# the commit's date.
#
#   bash tests/windows/check_reproducible.sh
#
# Each copy is made a repository of its own with one commit of this
# checkout's date, so that its build takes the date from git as a clone's
# does; SOURCE_DATE_EPOCH is not passed on.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
epoch=$(git -C "$root" log -1 --format=%ct)
unset SOURCE_DATE_EPOCH

# The files a clone with these changes would hold, build output aside; both
# copies first, so that both builds see the same sources.
copies=("$work/first" "$work/a/second/copy")
for copy in "${copies[@]}"; do
  mkdir -p "$copy"
  (cd "$root" && git ls-files -z --cached --others --exclude-standard |
     while IFS= read -r -d '' file; do [ ! -e "$file" ] || printf '%s\0' "$file"; done |
     xargs -0 cp --parents -t "$copy")
  git -C "$copy" init -q
  git -C "$copy" add -A
  GIT_AUTHOR_DATE="@$epoch" GIT_COMMITTER_DATE="@$epoch" \
    git -C "$copy" -c user.name=check -c user.email=check@localhost commit -q -m copy
done
for copy in "${copies[@]}"; do
  echo "check_reproducible: building the release in $copy"
  bash "$copy/scripts/package.sh" >/dev/null
done

status=0
for file in build/windows/bin/Tovrin.dll dist/Tovrin.dll.debug dist/SHA256SUMS dist/Tovrin-*-win64.zip; do
  first=$(cd "${copies[0]}" && echo $file)
  if cmp "${copies[0]}/$first" "${copies[1]}/$first"; then
    echo "check_reproducible: $first the same"
  else
    status=1
  fi
done
# The COFF file header's time stamp, after "PE\0\0".
stamp=$(python3 -c 'import struct, sys
data = open(sys.argv[1], "rb").read()
print(struct.unpack_from("<I", data, struct.unpack_from("<I", data, 0x3C)[0] + 8)[0])' \
  "${copies[0]}/build/windows/bin/Tovrin.dll")
if [ "$stamp" != "$epoch" ]; then
  echo "check_reproducible: Tovrin.dll's time stamp is $stamp, the commit's date $epoch"
  status=1
fi
((status == 0)) || echo "FAIL: two builds of the same sources differ, or their time is not the commit's"
exit $status
