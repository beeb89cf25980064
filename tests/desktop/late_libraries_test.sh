#!/usr/bin/env bash
# What the game loads or writes after its first frame: the settings box is
# saved whole even by a run that ends at that frame, and a text library that
# cannot be loaded (not a library, or one without the calls we need) costs the
# texts with one clear message, not the game; so does fontconfig, whose loss
# costs only the choice of font.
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

# Stand-ins for the text library and fontconfig: a file that is no library,
# and a library without the calls.
echo "int gp_nothing;" > "$work/empty.c"
for lib in libSDL2_ttf-2.0.so.0 libfontconfig.so.1; do
  mkdir -p "$work/notelf-$lib" "$work/empty-$lib"
  echo "not a library" > "$work/notelf-$lib/$lib"
  cc -shared -fPIC -o "$work/empty-$lib/$lib" "$work/empty.c"
done
# The replay draws the title's texts; each broken library is named once and
# the title comes all the same.
check() {  # FOLDER MESSAGE
  local rc=0 err
  err=$(LD_LIBRARY_PATH="$work/$1" "$replay" --assets "$assets" --settings "$work/s-$1" --frames 200 \
        --trace "$work/$1.trace" 2>&1 >/dev/null) || rc=$?
  [ "$rc" -eq 0 ] || fail "$1: the replay stopped ($rc): $err"
  n=$(grep -c "$2" <<< "$err" || true)
  [ "$n" -eq 1 ] || fail "$1: wanted one message '$2', got $n: $err"
  grep -q '"event":"scene".*"name":"title"' "$work/$1.trace" || fail "$1: the title never came"
}
for kind in notelf empty; do
  check "$kind-libSDL2_ttf-2.0.so.0" "text needs libSDL2_ttf-2.0.so.0"
  check "$kind-libfontconfig.so.1" "font lookup needs libfontconfig.so.1"
done
