#!/usr/bin/env bash
# Shots of every checked-in replay (tests/replays/*.txt) into OUT: every 20th
# frame at 1280x720, and every 60th of the puzzles at 2400x1080 and 960x720.
# Compare two such folders with gravelpup-shotdiff.
#   scripts/replay-shots.sh BUILD_DIR OUT
set -euo pipefail
build=${1:?build dir}
out=${2:?output folder}
src=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$out"
jobs=0
for script in "$src"/tests/replays/*.txt; do
  name=$(basename "$script" .txt)
  case $name in
    puzzle*_complete) scene=${name%_complete} ;;
    credits2_*) scene=credits2 ;;
    *) scene=title ;;
  esac
  last=$(grep -v '^#' "$script" | awk 'NF { print $1 }' | sort -n | tail -1)
  frames=$((last + 30))
  for size in 1280x720 2400x1080 960x720; do
    step=20
    if [ "$size" != 1280x720 ]; then
      case $name in puzzle*) step=60 ;; *) continue ;; esac
    fi
    args=()
    for ((f = 0; f <= frames; f += step)); do args+=(--shot "$f:$out/$name-$size-$(printf %04d "$f").png"); done
    "$build/gravelpup-replay" --scene "$scene" --script "$script" --frames "$frames" --size "$size" "${args[@]}" &
    jobs=$((jobs + 1))
    if [ "$jobs" -ge 4 ]; then wait -n; jobs=$((jobs - 1)); fi
  done
done
wait
