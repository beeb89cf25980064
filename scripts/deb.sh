#!/usr/bin/env bash
# Builds the Debian package: build-deb/gravelpup_VERSION_ARCH.deb.
# Install it with: sudo apt-get install ./build-deb/gravelpup_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup-deps.sh
cmake -S . -B build-deb -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DGP_BUILD_TESTS=OFF -DGP_BUILD_BENCH=OFF -DGP_BUILD_REVIEW=OFF
cmake --build build-deb --target package
ls build-deb/*.deb
