#!/usr/bin/env bash
# Line coverage of the whole test suite, the desktop runs of the game
# included: a --coverage build in build-cov, every test, then lcov.
# Writes build-cov/coverage.info (src/ only) and prints the figures per folder.
# usage: scripts/coverage.sh            (JOBS=N for the build and the tests; default 4)
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${JOBS:-4}
if ! command -v lcov > /dev/null; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends lcov
fi
out=build-cov
cmake -S . -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DGP_COVERAGE=ON -DGP_BUILD_BENCH=OFF -DGP_BUILD_REVIEW=OFF
cmake --build "$out" -j "$jobs"
lcov --quiet --zerocounters --directory "$out"
# A failing test still leaves its counters; the figures are written either way.
status=0
ctest --test-dir "$out" -j "$jobs" --output-on-failure || status=$?
lcov --quiet --capture --directory "$out" --output-file "$out/all.info" --rc lcov_branch_coverage=0 \
  --ignore-errors gcov,source
lcov --quiet --extract "$out/all.info" "$PWD/src/*" --output-file "$out/coverage.info"
# Per folder of src/: lines hit / lines found.
awk -v root="$PWD/src/" '
  /^SF:/ { f = substr($0, 4); sub(root, "", f); n = split(f, p, "/"); d = n > 1 ? p[1] (n > 2 ? "/" p[2] : "") : "."; next }
  /^LF:/ { found[d] += substr($0, 4); all += substr($0, 4); next }
  /^LH:/ { hit[d] += substr($0, 4); allHit += substr($0, 4); next }
  END {
    for (d in found) printf "%-18s %6d / %6d  %5.1f %%\n", d, hit[d], found[d], 100 * hit[d] / found[d] | "sort"
    close("sort")
    printf "%-18s %6d / %6d  %5.1f %%\n", "all of src", allHit, all, 100 * allHit / all
  }' "$out/coverage.info"
exit $status
