#!/usr/bin/env bash
# One game at a time: a second start while the first runs raises it and
# leaves at once; once the first has gone, a new start runs.
# usage: single_instance_test.sh GAME
set -euo pipefail
game=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/gp-instance-XXXXXX")
first=""
cleanup() { [ -n "$first" ] && kill "$first" 2> /dev/null; rm -rf "$work"; }
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy XDG_RUNTIME_DIR="$work/run" XDG_DATA_HOME="$work/data"
unset GP_EXIT_AFTER_FRAMES GP_EXIT_AFTER_FIRST_FRAME
mkdir -p "$work/run"

"$game" --settings "$work/s" > "$work/first.log" 2>&1 &
first=$!
for _ in $(seq 100); do compgen -G "$work/run/gravelpup/instance-*.sock" > /dev/null && break; sleep 0.05; done
compgen -G "$work/run/gravelpup/instance-*.sock" > /dev/null || fail "the first game does not listen"

start=$(date +%s%N)
out=$(timeout 10 "$game" --settings "$work/s" 2>&1) || fail "second start: exit $? ($out)"
ms=$(( ($(date +%s%N) - start) / 1000000 ))
grep -q "already running" <<< "$out" || fail "second start did not say so: $out"
[ $ms -lt 3000 ] || fail "second start took $ms ms"
kill -0 "$first" || fail "the first game died"
# Options cannot reach the running game: the second start names them.
out=$(timeout 10 "$game" --settings "$work/s" --lang de -f 2>&1) || fail "second start with options: exit $?"
grep -q "could not pass on --settings $work/s, --lang de, --fullscreen" <<< "$out" || fail "options not named: $out"
[ "$(wc -l <<< "$out")" -eq 1 ] || fail "more than one line: $out"

kill "$first"
wait "$first" || true
first=""
# A lock left by a crashed game: the socket file stays, the lock goes with the process.
touch "$work/run/gravelpup/instance-dummy.sock"
GP_EXIT_AFTER_FRAMES=0 timeout 20 "$game" --settings "$work/s" > "$work/third.log" 2>&1 &
third=$!
sleep 1
kill -0 "$third" 2> /dev/null || fail "a start after the first had gone did not run: $(cat "$work/third.log")"
kill "$third"
wait "$third" || true
echo "ok"
