#!/usr/bin/env bash
# Takes docs/help-box.png: the real Tovrin.dll's help box for @FACTORS, shown
# by the stand-in host under Wine on a private Xvfb display.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh --extras
cmake --preset windows >/dev/null
cmake --build --preset windows -j "$(nproc)" >/dev/null

# Xvfb has no window manager; let Wine draw the caption bar itself.
WINEDEBUG=-all wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
wineserver -w 2>/dev/null || true

shot=$(mktemp --suffix=.png)
bash tests/windows/with_xvfb.sh bash -c '
  export WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=
  wine build/windows/bin/testhost.exe build/windows/bin/Tovrin.dll --set noloadmsg=1 "help @FACTORS" &
  for _ in $(seq 100); do
    xwininfo -root -tree 2>/dev/null | grep -q "Tovrin Plugin Help" && break
    sleep 0.2
  done
  sleep 1
  id=$(xwininfo -root -tree | grep "\"Tovrin Plugin Help\"" | head -1 | awk "{print \$1}")
  import -window "$id" "'"$shot"'"
  wineserver -k || true
'
mv "$shot" docs/help-box.png
echo "docs/help-box.png"
