#!/usr/bin/env bash
# Installs what the build and the tests need on a Debian machine, when missing.
# With --extras also the tools beyond build and tests: the peers of the speed
# comparison (bench/peers) and its plot, and the help-box screenshot.
set -euo pipefail

packages=(cmake g++ make googletest libgtest-dev libbenchmark-dev g++-mingw-w64-x86-64
          wine wine64 xvfb clang libclang-rt-14-dev zip unzip python3 coreutils valgrind)
[ "${1:-}" = "--extras" ] && packages+=(pari-gp libflint-dev python3-matplotlib x11-utils imagemagick)

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done

if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}"
fi

# Create the Wine prefix once, up front, rather than inside a timed test.
if [ ! -f "${WINEPREFIX:-$HOME/.wine}/system.reg" ]; then
  echo "setup: creating the Wine prefix"
  WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml= wineboot -i >/dev/null 2>&1 || true
  wineserver -w 2>/dev/null || true
fi
