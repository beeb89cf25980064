#!/usr/bin/env bash
# The robustness checks, in a separate AddressSanitizer + UndefinedBehaviorSanitizer
# build (build-san/, every target, its assets made by the sanitized tools): a
# seeded monkey over every puzzle and over the title, the parents' corner and
# the prompts (a third of those runs drawing frames), the fuzz targets, and the
# two-process save race of the normal build's tests (build/: run scripts/test.sh first).
#
#   scripts/robust.sh            short budget, as CI runs it
#   scripts/robust.sh long       200 000 monkey events of each kind, 5 minutes per fuzz target, 2000 race rounds
#   MONKEY_EVENTS=N FUZZ_SECONDS=S MONKEY_SEED=K RACE_ROUNDS=R scripts/robust.sh   any budget
set -euo pipefail
cd "$(dirname "$0")/.."
mode=${1:-short}
if [ "$mode" = long ]; then events=200000; seconds=300; rounds=2000; else events=6000; seconds=5; rounds=300; fi
events=${MONKEY_EVENTS:-$events}
seconds=${FUZZ_SECONDS:-$seconds}
rounds=${RACE_ROUNDS:-$rounds}
seed=${MONKEY_SEED:-1}
jobs=${JOBS:-4}
[ -x build/gravelpup_tests ] || { echo "robust.sh: no build/gravelpup_tests; run scripts/test.sh first"; exit 1; }

fuzz=OFF
compilers=()
if command -v clang++ >/dev/null && command -v clang >/dev/null; then
  fuzz=ON
  compilers=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++)
fi
cmake -S . -B build-san -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGP_SANITIZE=ON -DGP_FUZZ=$fuzz \
  -DGP_BUILD_TESTS=OFF -DGP_BUILD_BENCH=OFF "${compilers[@]}" >/dev/null
fuzzers=(settings_box sheet_data translations wav_check replay_script picture command_line locale)
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/scripts/lsan-suppressions.txt:print_suppressions=0
# Every target, the asset step included (its tools run under the sanitizers too).
cmake --build build-san -j "$jobs"
assets=$PWD/build-san/assets

build-san/gravelpup-monkey --events "$events" --title-events "$events" --seed "$seed" --assets "$assets" \
  --keep build-san/monkey-failures

GP_RACE_ROUNDS=$rounds build/gravelpup_tests --gtest_filter='BoxRace.TwoProcessesSavingAtOnceLoseNothing' --gtest_brief=1
echo "race: $rounds rounds of two processes, each a plain save, a counter step and a settings save"

if [ $fuzz = ON ]; then
  for f in "${fuzzers[@]}"; do
    corpus=tests/fuzz/corpus/$f
    work=build-san/fuzz-corpus/$f
    mkdir -p "$work" build-san/fuzz-crashes
    # New finds go to the work copy; the checked-in corpus is only read.
    build-san/fuzz_$f -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -artifact_prefix=build-san/fuzz-crashes/$f- "$work" "$corpus" 2>&1 | tail -1 | sed "s/^/fuzz_$f: /"
  done
else
  echo "robust.sh: no clang here; fuzz targets skipped"
fi
