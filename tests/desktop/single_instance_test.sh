#!/usr/bin/env bash
# One game at a time: a second start while the first runs raises it and
# leaves at once; once the first has gone, a new start runs. Judged by what
# the games say and do, not by how long they take.
# usage: single_instance_test.sh GAME
set -euo pipefail
game=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/gp-instance-XXXXXX")
running=()
cleanup() {
  for p in "${running[@]}"; do kill "$p" 2> /dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy XDG_RUNTIME_DIR="$work/run" XDG_DATA_HOME="$work/data"
unset GP_EXIT_AFTER_FRAMES GP_EXIT_AFTER_FIRST_FRAME
mkdir -p "$work/run"
# One game per user and display: the dummy driver's key.
sock="$work/run/gravelpup/instance-dummy.sock"
lock="$work/run/gravelpup/instance-dummy.lock"

# Starts a game in the background; its pid in $started, its output in $work/$1.log.
start() {
  "$game" --settings "$work/s" > "$work/$1.log" 2>&1 &
  started=$!
  running+=("$started")
}
# Waits until game $1 (named $2) listens on the socket; fails if it ends first.
listens() {
  while [ ! -S "$sock" ]; do
    kill -0 "$1" 2> /dev/null || fail "the $2 game ended before it listened: $(cat "$work/$2.log")"
    sleep 0.05
  done
}
# A further start must say the game runs already, leave with status 0, and
# leave the running one ($1) running.
refused() {
  local out
  out=$("$game" --settings "$work/s" 2>&1) || fail "a start beside the $2 game: exit $? ($out)"
  grep -q "already running" <<< "$out" || fail "a start beside the $2 game did not say so: $out"
  kill -0 "$1" 2> /dev/null || fail "the $2 game ended when another start came"
}
stop() {
  kill "$1"
  wait "$1" || true
  running=()
}

start first
first=$started
listens "$first" first
refused "$first" first
# Options cannot reach the running game: the second start names them, in one line.
out=$("$game" --settings "$work/s" --lang de -f 2>&1) || fail "second start with options: exit $?"
grep -q "could not pass on --settings $work/s, --lang de, --fullscreen" <<< "$out" || fail "options not named: $out"
[ "$(wc -l <<< "$out")" -eq 1 ] || fail "more than one line: $out"
stop "$first"

# The socket file stays where a crashed game left it; the lock went with the process.
touch "$sock"
start third
third=$started
listens "$third" third  # a socket again where the stale file was
refused "$third" third
stop "$third"

# A lock that cannot be taken (a symlink planted at its place): the game says
# so in one line, runs on unguarded, and its box is whole.
rm -rf "$work/run/gravelpup"
mkdir -m 700 "$work/run/gravelpup"
ln -s "$work/victim" "$lock"
rm -rf "$work/s"
start fourth
fourth=$started
until [ -f "$work/s/settings.json" ] && grep -q "cannot make sure only one game runs" "$work/fourth.log"; do
  kill -0 "$fourth" 2> /dev/null || fail "an unguarded start did not run: $(cat "$work/fourth.log")"
  sleep 0.05
done
stop "$fourth"
[ "$(grep -c "cannot make sure only one game runs" "$work/fourth.log")" = 1 ] || fail "no one line on the lock: $(cat "$work/fourth.log")"
[ ! -e "$work/victim" ] || fail "the planted symlink was followed"
python3 -c 'import json,sys; json.load(open(sys.argv[1]))' "$work/s/settings.json" || fail "the box is not whole"
echo "ok"
