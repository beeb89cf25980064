#!/usr/bin/env bash
# Switch play from the title in the real window: with --switch and a pace of
# 3 s the thumbnails are lit in turn from the first; one press of Space while
# the fifth is lit opens puzzle 5 (the strip position it stores says so), and
# Space alone then finishes it. The first highlight is seen on the screen (the
# outline's golden bottom bar), so the press is timed to the game's clock, not
# to the start. Skipped (77) without Xvfb, xdotool, xwininfo and xwd.
# usage: switch_title_test.sh GAME
set -euo pipefail
game=$1
source "$(dirname "$0")/bare_x.sh"
bare_x_setup switch-title 1280x720 xwd od awk

start_game --switch --switch-pace 3 --fullscreen

# Golden pixels on line 484, where the outline's bottom bar lies under a lit thumbnail.
gold() {
  screen_shot 1280x720
  od -An -v -tu1 -w4 -j $((hsize + ncolors * 12 + 484 * bpl)) -N "$bpl" "$work/screen.xwd" |
    awk '{ if ($3 >= 200 && $2 >= 160 && $1 <= 100 && $3 - $1 >= 120) n++ } END { print n + 0 }'
}

# The first thumbnail is lit when the title is built; it shows within the
# crossfade's first half second.
seen=""
for _ in $(seq 300); do
  [ "$(gold)" -gt 200 ] && { seen=$(date +%s%N); break; }
  sleep 0.05
done
[ -n "$seen" ] || fail "no highlight on the title"
# The fifth is lit from 12 s to 15 s after the build: press in the middle.
wait_ms=$((13000 - ($(date +%s%N) - seen) / 1000000))
sleep "$(awk -v ms="$wait_ms" 'BEGIN { printf "%.3f", ms / 1000 }')"
xdotool key --window "$win" space
sleep 3
grep -q '"puzzleplace": *-420\b' "$work/s/settings.json" ||
  fail "not the fifth thumbnail: $(cat "$work/s/settings.json")"
finish_by_space
echo "ok"
