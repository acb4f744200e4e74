#!/usr/bin/env bash
# Runs a command with a private Xvfb display and stops that Xvfb afterwards.
set -euo pipefail
# A Wine server left over from a run without a display would keep serving
# that display-less desktop; wait for it to go so ours starts with DISPLAY.
command -v wineserver >/dev/null && wineserver -w 2>/dev/null || true
display=99
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
stop() {
  command -v wineserver >/dev/null && DISPLAY=":$display" wineserver -k 2>/dev/null || true
  kill "$xvfb_pid" 2>/dev/null || true
  wait "$xvfb_pid" 2>/dev/null || true
}
trap stop EXIT
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$display" ] && break; sleep 0.1; done
DISPLAY=":$display" "$@"
