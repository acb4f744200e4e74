#!/usr/bin/env bash
# Builds the release package: dist/Tovrin-<version>-win64.zip with the DLL,
# the README, the function reference and the licence.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset windows >/dev/null
cmake --build --preset windows -j "$(nproc)" --target Tovrin >/dev/null

version=$(sed -n 's/^project(Tovrin VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
name="Tovrin-$version-win64"
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
mkdir -p "$stage/$name/docs" dist
cp build/windows/bin/Tovrin.dll README.md LICENSE "$stage/$name/"
cp docs/functions.md "$stage/$name/docs/"
[ -f docs/help-box.png ] && cp docs/help-box.png "$stage/$name/docs/"
rm -f "dist/$name.zip"
(cd "$stage" && zip -q -r -X "$OLDPWD/dist/$name.zip" "$name")
python3 tests/windows/check_package.py "dist/$name.zip" "$version"
echo "dist/$name.zip"
