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
finish_by_space
echo "ok"
