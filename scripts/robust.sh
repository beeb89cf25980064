#!/usr/bin/env bash
# The robustness checks: a seeded monkey over every puzzle and the fuzz targets,
# in a separate AddressSanitizer + UndefinedBehaviorSanitizer build (build-san/).
# Needs the assets of the normal build (build/assets: run scripts/test.sh first).
#
#   scripts/robust.sh            short budget, as CI runs it
#   scripts/robust.sh long       200 000 monkey events and 5 minutes per fuzz target
#   MONKEY_EVENTS=N FUZZ_SECONDS=S MONKEY_SEED=K scripts/robust.sh   any budget
set -euo pipefail
cd "$(dirname "$0")/.."
mode=${1:-short}
if [ "$mode" = long ]; then events=200000; seconds=300; else events=6000; seconds=5; fi
events=${MONKEY_EVENTS:-$events}
seconds=${FUZZ_SECONDS:-$seconds}
seed=${MONKEY_SEED:-1}
jobs=${JOBS:-4}
assets=$PWD/build/assets
[ -f "$assets/translations.json" ] || { echo "robust.sh: no assets in build/assets; run scripts/test.sh first"; exit 1; }

fuzz=OFF
compilers=()
if command -v clang++ >/dev/null && command -v clang >/dev/null; then
  fuzz=ON
  compilers=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++)
fi
cmake -S . -B build-san -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGP_SANITIZE=ON -DGP_FUZZ=$fuzz \
  -DGP_BUILD_TESTS=OFF -DGP_BUILD_BENCH=OFF "${compilers[@]}" >/dev/null
targets=(gravelpup-monkey)
fuzzers=(settings_box sheet_data translations wav_check replay_script)
[ $fuzz = ON ] && for f in "${fuzzers[@]}"; do targets+=(fuzz_$f); done
cmake --build build-san -j "$jobs" --target "${targets[@]}"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/scripts/lsan-suppressions.txt:print_suppressions=0
build-san/gravelpup-monkey --events "$events" --seed "$seed" --assets "$assets" --keep build-san/monkey-failures

if [ $fuzz = ON ]; then
  for f in "${fuzzers[@]}"; do
    corpus=tests/fuzz/corpus/$f
    work=build-san/fuzz-corpus/$f
    mkdir -p "$work" build-san/fuzz-crashes
    # New finds go to the work copy; the checked-in corpus is only read.
    build-san/fuzz_$f -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -artifact_prefix=build-san/fuzz-crashes/$f- "$work" "$corpus" 2>&1 | tail -1
  done
else
  echo "robust.sh: no clang here; fuzz targets skipped"
fi
