#!/usr/bin/env bash
# Builds the engine and its tests with clang and libc++ in build-libcxx/ and
# runs them: the same draws and the same behaviour on another standard library.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${JOBS:-4}
cmake -S tests/libcxx -B build-libcxx -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build build-libcxx -j "$jobs"
build-libcxx/engine_tests_libcxx --gtest_brief=1
