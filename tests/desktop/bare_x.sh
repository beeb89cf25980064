# Sourced by the window tests: a bare X display of the test's own (Xvfb, no
# window manager) and a scratch folder `work`, both gone on exit, and helpers
# to start the game and read the screen. Skips (77) without the tools named.
#   bare_x_setup NAME WxH TOOL...

fail() { echo "FAIL: $*" >&2; exit 1; }

bare_x_cleanup() {
  if [ -n "$g" ]; then kill "$g" 2> /dev/null || true; fi
  if [ -n "$xvfb" ]; then kill "$xvfb" 2> /dev/null || true; fi
  rm -rf "$work"
}

bare_x_setup() {
  local name=$1 size=$2 tool
  shift 2
  for tool in Xvfb xdotool xwininfo "$@"; do
    command -v "$tool" > /dev/null || { echo "no $tool: skipped"; exit 77; }
  done
  work=$(mktemp -d "${TMPDIR:-/tmp}/gp-$name-XXXXXX")
  xvfb=""; g=""; win=""
  trap bare_x_cleanup EXIT
  exec 3> "$work/display"
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp > "$work/xvfb.log" 2>&1 &
  xvfb=$!
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
  export DISPLAY=":$(head -1 "$work/display")"
  export XDG_RUNTIME_DIR="$work/run" XDG_DATA_HOME="$work/data" SDL_AUDIODRIVER=dummy
  unset SDL_VIDEODRIVER GP_EXIT_AFTER_FRAMES GP_EXIT_AFTER_FIRST_FRAME
  mkdir -p "$work/run"
}

# Starts the game with "$@" and waits for its window; sets g and win.
start_game() {
  "$game" --settings "$work/s" "$@" > "$work/game.log" 2>&1 &
  g=$!
  win=""
  for _ in $(seq 100); do
    win=$(xdotool search --classname org.gravelpup.Gravelpup 2> /dev/null | head -1) || true
    [ -n "$win" ] && xwininfo -id "$win" | grep -q "IsViewable" && break
    sleep 0.1
  done
  [ -n "$win" ] || fail "no window ($*): $(cat "$work/game.log")"
}

# Shoots the screen into $work/screen.xwd and reads its layout (hsize w h
# bpl ncolors); the pixels are 32 bits, blue first. Checks it is WxH.
screen_shot() {
  xwd -root -silent > "$work/screen.xwd"
  read -r hsize w h bpl ncolors < <(od -An -v -tu4 --endian=big -N 100 "$work/screen.xwd" |
    tr -s ' \n' ' ' | awk '{ print $1, $5, $6, $13, $20 }')
  [ "${w}x${h}" = "$1" ] && [ "$bpl" = $((w * 4)) ] || fail "unexpected screen ${w}x${h}, $bpl bytes a line"
}

# Samples of a puzzle's tray (a grid inside its cream panel at 1280x720)
# darker than the panel: the waiting pieces' outlines and colours.
tray_marks() {
  screen_shot 1280x720
  od -An -v -tu1 -w4 -j $((hsize + ncolors * 12)) "$work/screen.xwd" |
    awk -v w="$w" '{ i = NR - 1; x = i % w; y = int(i / w)
      if (x >= 115 && x <= 275 && y >= 40 && y <= 680 && x % 4 == 0 && y % 4 == 0) {
        m = $1; if ($2 < m) m = $2; if ($3 < m) m = $3; if (m < 150) n++ } }
      END { print n + 0 }'
}

# Finishes the puzzle on screen with Space alone: presses it until the tray is
# empty, at most 20 times (a press while a piece glides home does nothing).
finish_by_space() {
  local before after
  before=$(tray_marks)
  [ "$before" -gt 50 ] || fail "no pieces seen in the tray before the presses ($before marks)"
  after=$before
  for _ in $(seq 20); do
    xdotool key --window "$win" space
    sleep 1.6
    after=$(tray_marks)
    [ "$after" = 0 ] && break
  done
  [ "$after" = 0 ] || fail "pieces left in the tray after 20 presses of Space ($after marks, $before before)"
  kill -0 "$g" 2> /dev/null || fail "the game ended: $(cat "$work/game.log")"
}
