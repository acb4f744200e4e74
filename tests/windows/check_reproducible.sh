#!/usr/bin/env bash
# Builds the release twice, from two copies of the sources in two folders of
# different names, and fails unless Tovrin.dll, its debug file, the zip and
# SHA256SUMS come out byte for byte the same. Both builds take the commit
# date of this checkout, as a build of a clone does.
#
#   bash tests/windows/check_reproducible.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
SOURCE_DATE_EPOCH=$(git -C "$root" log -1 --format=%ct)
export SOURCE_DATE_EPOCH

# The files a clone with these changes would hold, build output aside; both
# copies first, so that both builds see the same sources.
copies=("$work/first" "$work/a/second/copy")
for copy in "${copies[@]}"; do
  mkdir -p "$copy"
  (cd "$root" && git ls-files -z --cached --others --exclude-standard |
     while IFS= read -r -d '' file; do [ ! -e "$file" ] || printf '%s\0' "$file"; done |
     xargs -0 cp --parents -t "$copy")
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
((status == 0)) || echo "FAIL: two builds of the same sources differ"
exit $status
