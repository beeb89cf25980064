#!/usr/bin/env bash
# Switch play in the real window: puzzle 5 opened with --switch and finished
# by Space alone, sent as key presses to the window on a bare X display. The
# tray shows pieces before the presses and none after. Skipped (77) without
# Xvfb, xdotool, xwininfo and xwd.
# usage: switch_space_test.sh GAME
set -euo pipefail
game=$1
source "$(dirname "$0")/bare_x.sh"
bare_x_setup switch 1280x720 xwd od awk

start_game --scene puzzle5 --switch --fullscreen

sleep 8  # the splash and the crossfade into the puzzle
before=$(tray_marks)
[ "$before" -gt 50 ] || fail "no pieces seen in the tray before the presses ($before marks)"
# Six pieces: six presses, and more on a slow machine (a press during the
# splash or while a piece glides home does nothing).
after=$before
for _ in $(seq 20); do
  xdotool key --window "$win" space
  sleep 1.6
  after=$(tray_marks)
  [ "$after" = 0 ] && break
done
[ "$after" = 0 ] || fail "pieces left in the tray after 20 presses of Space ($after marks, $before before)"
kill -0 "$g" 2> /dev/null || fail "the game ended: $(cat "$work/game.log")"
echo "ok"
