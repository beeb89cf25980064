#!/usr/bin/env bash
# What the game loads or writes after its first frame: the settings box is
# saved whole even by a run that ends at that frame, and a text library that
# cannot be loaded (not a library, or one without the calls we need) costs the
# texts with one clear message, not the game.
# usage: late_libraries_test.sh GAME_BINARY REPLAY_BINARY ASSET_DIR
set -euo pipefail
game=$1 replay=$2 assets=$3
work=$(mktemp -d "${TMPDIR:-/tmp}/gp-late-XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

out=$(env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy GP_EXIT_AFTER_FIRST_FRAME=1 GP_ASSET_DIR="$assets" \
      XDG_DATA_HOME="$work/data" "$game" 2>&1) || fail "game: $out"
grep -q "first frame after" <<< "$out" || fail "no first frame: $out"
box=$work/data/gravelpup/settings.json
[ -s "$box" ] || fail "no settings box after the first frame"
for key in puzzleplace adsactive6 showratingspopup ratingData; do
  grep -q "\"$key\"" "$box" || fail "settings box lacks $key: $(cat "$box")"
done

mkdir -p "$work/notelf" "$work/empty"
echo "not a library" > "$work/notelf/libSDL2_ttf-2.0.so.0"
echo "int gp_nothing;" > "$work/empty.c"
cc -shared -fPIC -o "$work/empty/libSDL2_ttf-2.0.so.0" "$work/empty.c"
for lib in notelf empty; do
  rc=0
  err=$(LD_LIBRARY_PATH="$work/$lib" "$replay" --assets "$assets" --settings "$work/s-$lib" --frames 200 \
        --trace "$work/$lib.trace" 2>&1 >/dev/null) || rc=$?
  [ "$rc" -eq 0 ] || fail "$lib: the replay stopped ($rc): $err"
  n=$(grep -c "text needs libSDL2_ttf-2.0.so.0" <<< "$err" || true)
  [ "$n" -eq 1 ] || fail "$lib: wanted one message about the text library, got $n: $err"
  grep -q '"event":"scene".*"name":"title"' "$work/$lib.trace" || fail "$lib: the title never came"
done
