#!/usr/bin/env bash
# Builds the release and checks it. In dist/:
#
#   Tovrin-VERSION-win64.zip   for the Windows user, one folder Tovrin\ with
#                              README.txt (package/README.txt), LICENSE.txt,
#                              Tovrin.dll, docs/functions.md, docs/help-box.png
#   Tovrin.dll.debug           the DLL's debug information, named in its debug link
#   SHA256SUMS                 the zip, the debug file and Tovrin/Tovrin.dll
#                              (sha256sum -c --ignore-missing SHA256SUMS)
#
# The same commit gives the same bytes wherever it is built: VERSION and the
# time stamps come from the windows build (build/windows/VERSION and
# build/windows/SOURCE_DATE_EPOCH, from CMakeLists.txt and the commit date;
# cmake/release_image.cmake).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh package
echo "package: building Tovrin.dll (build/windows)"
cmake --preset windows >/dev/null
cmake --build --preset windows -j "$(nproc)" --target Tovrin >/dev/null

build=build/windows
version=$(< $build/VERSION)
epoch=$(< $build/SOURCE_DATE_EPOCH)
zip="Tovrin-$version-win64.zip"
mkdir -p dist
rm -f "dist/$zip" dist/Tovrin.dll.debug dist/SHA256SUMS
# The folder keeps its name across versions, so the load path does too.
python3 scripts/release_zip.py "dist/$zip" "$epoch" "$version" \
  Tovrin/=. \
  Tovrin/README.txt=package/README.txt \
  Tovrin/LICENSE.txt=LICENSE \
  Tovrin/Tovrin.dll=$build/bin/Tovrin.dll \
  Tovrin/docs/=. \
  Tovrin/docs/functions.md=docs/functions.md \
  Tovrin/docs/help-box.png=docs/help-box.png
install -m 644 $build/bin/Tovrin.dll.debug dist/
# Each line as sha256sum writes it; the DLL's under the name it has once the
# zip is unpacked in dist/.
{
  (cd dist && sha256sum "$zip" Tovrin.dll.debug)
  sha256sum < $build/bin/Tovrin.dll | sed 's|-$|Tovrin/Tovrin.dll|'
} > dist/SHA256SUMS
python3 tests/windows/check_package.py "dist/$zip" "$version"
echo "dist/$zip"
