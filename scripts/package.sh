#!/usr/bin/env bash
# Builds the release package, dist/Tovrin-VERSION-win64.zip, and checks it:
#
#   Tovrin-VERSION-win64/README.txt          for the Windows user (package/README.txt)
#   Tovrin-VERSION-win64/Tovrin.dll
#   Tovrin-VERSION-win64/LICENSE
#   Tovrin-VERSION-win64/docs/functions.md   the function reference
#   Tovrin-VERSION-win64/docs/help-box.png   the picture it shows
#
# VERSION comes from the windows build (build/windows/VERSION), which takes it
# from the one place CMake keeps it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh package
cmake --preset windows >/dev/null
cmake --build --preset windows -j "$(nproc)" --target Tovrin >/dev/null

version=$(< build/windows/VERSION)
name="Tovrin-$version-win64"
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
mkdir -p "$stage/$name/docs" dist
cp build/windows/bin/Tovrin.dll LICENSE "$stage/$name/"
# Windows line ends, so that every editor shows the lines as lines, and a
# byte-order mark, so that older editors read the text as UTF-8 (the multiplication sign).
{ printf '\xEF\xBB\xBF'; sed -e "s/{VERSION}/$version/g" -e 's/$/\r/' package/README.txt; } > "$stage/$name/README.txt"
cp docs/functions.md docs/help-box.png "$stage/$name/docs/"
rm -f "dist/$name.zip"
(cd "$stage" && zip -q -r -X "$OLDPWD/dist/$name.zip" "$name")
python3 tests/windows/check_package.py "dist/$name.zip" "$version"
echo "dist/$name.zip"
