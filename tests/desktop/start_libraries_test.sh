#!/usr/bin/env bash
# The game's start-up link holds none of the libraries it loads only when they
# are first needed (sound, text, font lookup) or does without (SDL_image).
# usage: start_libraries_test.sh GAME_BINARY
set -euo pipefail
needed=$(readelf -d "$1" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
[ -n "$needed" ] || { echo "FAIL: no NEEDED entries read from $1" >&2; exit 1; }
for lib in libSDL2_image libSDL2_ttf libSDL2_mixer libfontconfig libharfbuzz libfreetype; do
  if grep -q "^$lib" <<< "$needed"; then
    echo "FAIL: $1 links $lib at start:" $needed >&2
    exit 1
  fi
done
