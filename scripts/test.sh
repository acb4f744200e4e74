#!/usr/bin/env bash
# Sets up, builds both platforms and runs every test: unit tests and native
# end-to-end scripts under the sanitizers, then the real Tovrin.dll under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

jobs=$(nproc)
cmake --preset native
cmake --build --preset native -j "$jobs"
ctest --preset native -j "$jobs"

cmake --preset windows
cmake --build --preset windows -j "$jobs"
export WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=
ctest --preset windows

# The release package builds and holds what it should.
bash scripts/package.sh
echo "test.sh: all tests passed"
