#!/usr/bin/env bash
# Full screen and kiosk on a bare X display (Xvfb, no window manager): the
# window covers the whole screen, kiosk refuses F11 and the window's close
# keys, and a window's minimum size holds. Skipped (77) without Xvfb, xdotool
# and xwininfo.
# usage: bare_x_test.sh GAME
set -euo pipefail
game=$1
for tool in Xvfb xdotool xwininfo xprop; do command -v $tool > /dev/null || { echo "no $tool: skipped"; exit 77; }; done
work=$(mktemp -d "${TMPDIR:-/tmp}/gp-barex-XXXXXX")
xvfb=""; g=""
cleanup() { [ -n "$g" ] && kill "$g" 2> /dev/null; [ -n "$xvfb" ] && kill "$xvfb" 2> /dev/null; rm -rf "$work"; }
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

exec 3> "$work/display"
Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp > "$work/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=":$(head -1 "$work/display")"
export XDG_RUNTIME_DIR="$work/run" XDG_DATA_HOME="$work/data" SDL_AUDIODRIVER=dummy
unset SDL_VIDEODRIVER GP_EXIT_AFTER_FRAMES GP_EXIT_AFTER_FIRST_FRAME
mkdir -p "$work/run"

start() {  # starts the game with "$@", waits for its window; sets g and win
  "$game" --settings "$work/s" "$@" > "$work/game.log" 2>&1 &
  g=$!
  win=""
  for _ in $(seq 100); do
    win=$(xdotool search --classname org.gravelpup.Gravelpup 2> /dev/null | head -1) || true
    [ -n "$win" ] && xwininfo -id "$win" | grep -q "IsViewable" && break
    sleep 0.1
  done
  [ -n "$win" ] || fail "no window ($*): $(cat "$work/game.log")"
  sleep 1
}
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
