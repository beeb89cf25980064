#!/usr/bin/env bash
# Plays every checked-in replay with every frame drawn (gravelpup-replay
# --frame-times) at 1280x720, 1920x1080 and 3840x2160, on one thread and on
# THREADS threads, and prints p50 / p99 / worst drawing time of the drawn
# frames, the worst logic step and the peak resident memory per scene (a
# change's frames count for the scene being left).
#   scripts/frame-times.sh [BUILD] [THREADS] [SIZES]
# PACED=1 gives each frame its 1/30 s slot as the window does (the work done
# between frames, such as pictures decoded ahead, then has its time); it
# plays in real time.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
threads=${2:-$(nproc)}
[ "$threads" -gt 8 ] && threads=8
sizes=${3:-"1280x720 1920x1080 3840x2160"}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
for size in $sizes; do
  for t in 1 "$threads"; do
    for script in "$root"/tests/replays/*.txt; do
      name=$(basename "$script" .txt)
      case $name in
        puzzle*_complete) scene=${name%_complete} ;;
        credits2_*) scene=credits2 ;;
        *) scene=title ;;
      esac
      last=$(grep -v '^#' "$script" | awk 'NF { print $1 }' | sort -n | tail -1)
      "$build/gravelpup-replay" --seed 7 --scene "$scene" --script "$script" --frames $((last + 120)) \
        --size "$size" --threads "$t" --frame-times "$out/$size-$t-$name.tsv" ${PACED:+--paced} >/dev/null 2>&1
    done
  done
done
python3 - "$out" <<'PY'
import collections, glob, os, sys
rows = collections.defaultdict(lambda: ([], [], []))
for f in glob.glob(os.path.join(sys.argv[1], "*.tsv")):
    size, threads, _ = os.path.basename(f).split("-", 2)
    for line in open(f).read().splitlines()[1:]:
        frame, scene, step, draw, drawn, *rss = line.split("\t")
        draws, steps, mem = rows[(scene, size, int(threads))]
        steps.append(float(step))
        mem.extend(float(r) for r in rss)
        if drawn == "1":
            draws.append(float(draw))
def pct(v, p):
    v = sorted(v)
    return v[min(len(v) - 1, int(p / 100 * len(v)))] if v else float("nan")
order = {"1280x720": 0, "1920x1080": 1, "3840x2160": 2}
print("| scene | size | threads | drawn | draw p50 | p99 | worst | worst step | peak MiB |")
print("|---|---|---|---|---|---|---|---|---|")
for (scene, size, t) in sorted(rows, key=lambda k: (k[0], order.get(k[1], 9), k[2])):
    d, s, m = rows[(scene, size, t)]
    print(f"| {scene} | {size} | {t} | {len(d)}/{len(s)} | {pct(d,50):.2f} | {pct(d,99):.2f} | {max(d) if d else float('nan'):.2f} | {max(s):.2f} | {max(m) if m else float('nan'):.1f} |")
PY
