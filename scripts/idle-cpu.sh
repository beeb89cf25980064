#!/usr/bin/env bash
# CPU use of the game on a static screen in a real window: starts Xvfb on
# display :N, the game on SCENE, waits WAIT seconds, then reads utime + stime
# from /proc/PID/stat over 10 s. Prints the share of one core.
#   scripts/idle-cpu.sh GAME_BINARY [SCENE] [DISPLAY_NUMBER] [WAIT] [extra game args...]
set -euo pipefail
game=${1:?game binary}
scene=${2:-puzzle1}
num=${3:-97}
wait=${4:-8}
shift $(($# < 4 ? $# : 4))
tmp=$(mktemp -d)
Xvfb ":$num" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $game_pid $xvfb 2>/dev/null || true; wait 2>/dev/null || true; rm -rf "$tmp"' EXIT
game_pid=
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$num" ] && break; sleep 0.1; done
DISPLAY=":$num" SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} XDG_RUNTIME_DIR="$tmp" \
  "$game" --scene "$scene" --settings "$tmp/settings" "$@" >"$tmp/out" 2>&1 &
game_pid=$!
sleep "$wait"
ticks() { awk '{ print $14 + $15 }' "/proc/$game_pid/stat"; }
hz=$(getconf CLK_TCK)
t0=$(ticks)
s0=$(date +%s.%N)
sleep 10
t1=$(ticks)
s1=$(date +%s.%N)
awk -v a="$t0" -v b="$t1" -v hz="$hz" -v s0="$s0" -v s1="$s1" \
  'BEGIN { printf "%.1f %% of one core over %.1f s\n", 100 * (b - a) / hz / (s1 - s0), s1 - s0 }'
