#!/usr/bin/env bash
# Builds what playing needs (the game and its assets: no tests, benchmarks or
# review sheets) and starts the game. Arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup-deps.sh
if [ ! -x build/gravelpup ]; then
  echo "Building Gravelpup: the first build takes a few minutes; later starts are quick."
fi
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
cmake --build build --target gravelpup
exec build/gravelpup "$@"
