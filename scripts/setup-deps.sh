#!/usr/bin/env bash
# Installs the Debian packages the build, the asset tools and the tests need.
set -euo pipefail
pkgs=(
  build-essential cmake ninja-build pkg-config
  libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libsdl2-ttf-dev libpng-dev libjpeg-dev
  libbox2d-dev nlohmann-json3-dev zlib1g-dev
  librsvg2-dev libcairo2-dev libpango1.0-dev
  libgtest-dev libbenchmark-dev libfontconfig-dev
  fonts-noto-core fonts-noto-cjk
  desktop-file-utils appstream dpkg-dev file
  xvfb xdotool x11-utils x11-apps
  clang libclang-rt-dev libc++-dev libc++abi-dev googletest
)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  echo "Installing: ${missing[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
