#!/usr/bin/env bash
# Switch play in the real window: puzzle 5 opened with --switch and finished
# by Space alone, sent as key presses to the window on a bare X display. The
# tray shows pieces before the presses and none after. Skipped (77) without
# Xvfb, xdotool, xwininfo and xwd.
# usage: switch_space_test.sh GAME
set -euo pipefail
game=$1
for tool in Xvfb xdotool xwininfo xwd od awk; do command -v $tool > /dev/null || { echo "no $tool: skipped"; exit 77; }; done
work=$(mktemp -d "${TMPDIR:-/tmp}/gp-switch-XXXXXX")
xvfb=""; g=""
cleanup() { [ -n "$g" ] && kill "$g" 2> /dev/null; [ -n "$xvfb" ] && kill "$xvfb" 2> /dev/null; rm -rf "$work"; }
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

exec 3> "$work/display"
Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp > "$work/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=":$(head -1 "$work/display")"
export XDG_RUNTIME_DIR="$work/run" XDG_DATA_HOME="$work/data" SDL_AUDIODRIVER=dummy
unset SDL_VIDEODRIVER GP_EXIT_AFTER_FRAMES GP_EXIT_AFTER_FIRST_FRAME
mkdir -p "$work/run"

"$game" --settings "$work/s" --scene puzzle5 --switch --fullscreen > "$work/game.log" 2>&1 &
g=$!
win=""
for _ in $(seq 100); do
  win=$(xdotool search --classname org.gravelpup.Gravelpup 2> /dev/null | head -1) || true
  [ -n "$win" ] && xwininfo -id "$win" | grep -q "IsViewable" && break
  sleep 0.1
done
[ -n "$win" ] || fail "no window: $(cat "$work/game.log")"

# Samples of the tray (a grid inside its cream panel) darker than the panel:
# the pieces' outlines and colours. The screen is 32-bit pixels, blue first.
marks() {
  xwd -root -silent > "$work/screen.xwd"
  read -r hsize w h bpl ncolors < <(od -An -v -tu4 --endian=big -N 100 "$work/screen.xwd" |
    tr -s ' \n' ' ' | awk '{ print $1, $5, $6, $13, $20 }')
  [ "$w" = 1280 ] && [ "$h" = 720 ] && [ "$bpl" = 5120 ] || fail "unexpected screen ${w}x${h}, $bpl bytes a line"
  od -An -v -tu1 -w4 -j $((hsize + ncolors * 12)) "$work/screen.xwd" |
    awk -v w="$w" '{ i = NR - 1; x = i % w; y = int(i / w)
      if (x >= 115 && x <= 275 && y >= 40 && y <= 680 && x % 4 == 0 && y % 4 == 0) {
        m = $1; if ($2 < m) m = $2; if ($3 < m) m = $3; if (m < 150) n++ } }
      END { print n + 0 }'
}

sleep 8  # the splash and the crossfade into the puzzle
before=$(marks)
[ "$before" -gt 50 ] || fail "no pieces seen in the tray before the presses ($before marks)"
# Six pieces: six presses, and more on a slow machine (a press during the
# splash or while a piece glides home does nothing).
after=$before
for _ in $(seq 20); do
  xdotool key --window "$win" space
  sleep 1.6
  after=$(marks)
  [ "$after" = 0 ] && break
done
[ "$after" = 0 ] || fail "pieces left in the tray after 20 presses of Space ($after marks, $before before)"
kill -0 "$g" 2> /dev/null || fail "the game ended: $(cat "$work/game.log")"
echo "ok"
