#!/usr/bin/env bash
# Full screen and kiosk on a bare X display (Xvfb, no window manager): the
# window covers the whole screen, kiosk refuses F11 and the window's close
# keys, and a window's minimum size holds. Skipped (77) without Xvfb, xdotool
# and xwininfo.
# usage: bare_x_test.sh GAME
set -euo pipefail
game=$1
source "$(dirname "$0")/bare_x.sh"
bare_x_setup barex 1600x1000 xprop

start() { start_game "$@"; sleep 1; }
geometry() { xwininfo -id "$win" | awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4} /Width/{w=$2} /Height/{h=$2} END{print w "x" h "+" x "+" y}'; }
stop() { kill "$g"; wait "$g" || true; g=""; }

start --fullscreen
[ "$(geometry)" = "1600x1000+0+0" ] || fail "--fullscreen: the window is $(geometry), not the screen"
xdotool key --window "$win" F11
sleep 1
[ "$(geometry)" = "1280x720+160+140" ] || fail "F11 did not bring the window back: $(geometry)"
xprop -id "$win" WM_NORMAL_HINTS | grep -q "minimum size: 240 by 160" || fail "no minimum size hint"
xdotool windowsize "$win" 120 90
sleep 1
[ "$(geometry | cut -d+ -f1)" = "240x160" ] || fail "a 120x90 window stayed: $(geometry)"
stop

start --kiosk
[ "$(geometry)" = "1600x1000+0+0" ] || fail "--kiosk: the window is $(geometry), not the screen"
for keys in F11 Escape alt+F4 ctrl+q; do
  xdotool key --window "$win" $keys
  sleep 0.5
  kill -0 "$g" 2> /dev/null || fail "kiosk: $keys ended the game"
  [ "$(geometry)" = "1600x1000+0+0" ] || fail "kiosk: $keys left full screen: $(geometry)"
done
stop
echo "ok"
