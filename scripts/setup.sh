#!/usr/bin/env bash
# Installs, on Debian 12, the packages one kind of work needs, when missing:
#
#   bash scripts/setup.sh [PROFILE...]
#
#   demo        build Tovrin.dll and run it in the stand-in host under Wine
#               (scripts/demo.sh, scripts/testhost.sh)
#   package     the demo's and zip for the release package (scripts/package.sh)
#   test        everything scripts/test.sh runs (the default)
#   extras      the speed comparison's peers and its plot (bench/peers)
#   screenshot  the help-box picture (scripts/screenshot_help.sh)
#
# --extras is the same as extras. Installing needs root, or sudo for a user.
# Packages are installed without their recommendations; every package a
# command turned out to need is named here.
set -euo pipefail

# The MinGW-w64 cross compiler and Wine to run what it builds; configuring
# the windows build looks for Python, which its tests use.
demo=(cmake make g++-mingw-w64-x86-64 wine wine64 python3)
package=("${demo[@]}" zip)
# Wine draws the help box's caption buttons with a font of this package.
window=(xvfb fonts-wine)
test=("${demo[@]}" "${window[@]}" g++ googletest libgtest-dev libbenchmark-dev clang libclang-rt-14-dev
      valgrind zip unzip python3 perl coreutils)
extras=(cmake make g++ libbenchmark-dev pari-gp libflint-dev python3 python3-matplotlib)
screenshot=("${demo[@]}" "${window[@]}" x11-utils imagemagick)

profiles=("$@")
((${#profiles[@]})) || profiles=(test)
packages=()
wine_prefix=0
for profile in "${profiles[@]}"; do
  case $profile in
    demo) packages+=("${demo[@]}") wine_prefix=1 ;;
    package) packages+=("${package[@]}") ;;
    test) packages+=("${test[@]}") wine_prefix=1 ;;
    extras | --extras) packages+=("${extras[@]}") ;;
    screenshot) packages+=("${screenshot[@]}") ;;  # the script keeps a Wine prefix of its own
    *)
      echo "setup: unknown profile '$profile' (demo, package, test, extras, screenshot)" >&2
      exit 2
      ;;
  esac
done

missing=()
for package in $(printf '%s\n' "${packages[@]}" | sort -u); do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done

if ((${#missing[@]})); then
  sudo_cmd=()
  if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || { echo "setup: installing ${missing[*]} needs root or sudo" >&2; exit 1; }
    sudo_cmd=(sudo)
  fi
  echo "setup: installing ${missing[*]}"
  log=$(mktemp)
  trap 'rm -f "$log"' EXIT
  if ! { "${sudo_cmd[@]}" apt-get update -qq &&
         "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive \
           apt-get install -y -qq --no-install-recommends -o Dpkg::Use-Pty=0 "${missing[@]}"; } >"$log" 2>&1; then
    tail -n 20 "$log" >&2
    echo "setup: apt-get failed" >&2
    exit 1
  fi
fi

# Create the default Wine prefix once, up front, rather than inside a test.
if ((wine_prefix)) && [ ! -f "${WINEPREFIX:-$HOME/.wine}/system.reg" ]; then
  echo "setup: creating the Wine prefix ${WINEPREFIX:-$HOME/.wine}"
  WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml= wineboot -i >/dev/null 2>&1 || true
  wineserver -w 2>/dev/null || true
fi
