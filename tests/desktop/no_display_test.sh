#!/usr/bin/env bash
# No display: the game says so in one line and exits 1 at once, holding no
# lock, so that a start on a display afterwards runs.
# usage: no_display_test.sh GAME
set -euo pipefail
game=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/gp-nodisplay-XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
mkdir -p "$work/run"
export XDG_RUNTIME_DIR="$work/run" XDG_DATA_HOME="$work/data" SDL_AUDIODRIVER=dummy
unset GP_EXIT_AFTER_FRAMES GP_EXIT_AFTER_FIRST_FRAME

start=$(date +%s%N)
set +e
out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout 10 "$game" --settings "$work/s" 2>&1)
rc=$?
set -e
ms=$(( ($(date +%s%N) - start) / 1000000 ))
[ $rc -eq 1 ] || fail "exit $rc, not 1: $out"
[ "$(wc -l <<< "$out")" -eq 1 ] || fail "not one line: $out"
grep -q "no display" <<< "$out" || fail "does not say why: $out"
[ $ms -lt 1000 ] || fail "took $ms ms"
compgen -G "$work/run/gravelpup/instance-*" > /dev/null && fail "left a lock or socket: $(ls "$work/run/gravelpup")"

# Told to, it runs on SDL's dummy driver.
out=$(SDL_VIDEODRIVER=dummy GP_EXIT_AFTER_FRAMES=3 timeout 20 "$game" --settings "$work/s" 2>&1) || fail "dummy: $out"
echo "ok"
