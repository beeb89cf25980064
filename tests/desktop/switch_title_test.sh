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
for tool in Xvfb xdotool xwininfo xwd od awk; do command -v $tool > /dev/null || { echo "no $tool: skipped"; exit 77; }; done
work=$(mktemp -d "${TMPDIR:-/tmp}/gp-switch-title-XXXXXX")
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

"$game" --settings "$work/s" --switch --switch-pace 3 --fullscreen > "$work/game.log" 2>&1 &
g=$!
win=""
for _ in $(seq 100); do
  win=$(xdotool search --classname org.gravelpup.Gravelpup 2> /dev/null | head -1) || true
  [ -n "$win" ] && xwininfo -id "$win" | grep -q "IsViewable" && break
  sleep 0.1
done
[ -n "$win" ] || fail "no window: $(cat "$work/game.log")"

# The screen is 32-bit pixels, blue first; `header` reads its layout.
header() {
  xwd -root -silent > "$work/screen.xwd"
  read -r hsize w h bpl ncolors < <(od -An -v -tu4 --endian=big -N 100 "$work/screen.xwd" |
    tr -s ' \n' ' ' | awk '{ print $1, $5, $6, $13, $20 }')
  [ "$w" = 1280 ] && [ "$h" = 720 ] && [ "$bpl" = 5120 ] || fail "unexpected screen ${w}x${h}, $bpl bytes a line"
}
# Golden pixels on line 484, where the outline's bottom bar lies under a lit thumbnail.
gold() {
  header
  od -An -v -tu1 -w4 -j $((hsize + ncolors * 12 + 484 * bpl)) -N "$bpl" "$work/screen.xwd" |
    awk '{ if ($3 >= 200 && $2 >= 160 && $1 <= 100 && $3 - $1 >= 120) n++ } END { print n + 0 }'
}
# Samples of the tray (a grid inside its cream panel) darker than the panel.
marks() {
  header
  od -An -v -tu1 -w4 -j $((hsize + ncolors * 12)) "$work/screen.xwd" |
    awk -v w="$w" '{ i = NR - 1; x = i % w; y = int(i / w)
      if (x >= 115 && x <= 275 && y >= 40 && y <= 680 && x % 4 == 0 && y % 4 == 0) {
        m = $1; if ($2 < m) m = $2; if ($3 < m) m = $3; if (m < 150) n++ } }
      END { print n + 0 }'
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
before=$(marks)
[ "$before" -gt 50 ] || fail "no pieces seen in the tray of the opened puzzle ($before marks)"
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
