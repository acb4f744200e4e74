#!/usr/bin/env bash
# Takes docs/help-box.png: the real Tovrin.dll's help box for @FACTORS, shown
# by the stand-in host under Wine on a private Xvfb display. Wine runs in a
# prefix of the script's own under build/, so the user's prefix stays as it is.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh screenshot
cmake --preset windows >/dev/null
cmake --build --preset windows -j "$(nproc)" --target Tovrin TakeCmd testhost >/dev/null

export WINEPREFIX=$PWD/build/wine-screenshot WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "screenshot_help.sh: creating the Wine prefix $WINEPREFIX"
  wineboot -i >/dev/null 2>&1 || true
  # Xvfb has no window manager; Wine draws the caption bar itself.
  wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
  wineserver -w
fi
# Wine draws the caption buttons with glyphs of its Marlett font (fonts-wine),
# which this Wine build does not find in its own data folder; without it the
# close button shows a plain "r". The prefix's font folder is searched.
cp /usr/share/wine/fonts/marlett.ttf "$WINEPREFIX/drive_c/windows/Fonts/"

shot=$(mktemp --suffix=.png)
bash tests/windows/with_xvfb.sh bash -c '
  wine build/windows/bin/testhost.exe build/windows/bin/Tovrin.dll --set noloadmsg=1 "help @FACTORS" &
  for _ in $(seq 100); do
    xwininfo -root -tree 2>/dev/null | grep -q "\"Tovrin Plugin Help\"" && break
    sleep 0.2
  done
  sleep 1  # the box is mapped before it is drawn
  id=$(xwininfo -root -tree | grep "\"Tovrin Plugin Help\"" | head -1 | awk "{print \$1}")
  import -window "$id" "$1"
  wineserver -k || true
' screenshot "$shot"
mv "$shot" docs/help-box.png
echo "docs/help-box.png"
