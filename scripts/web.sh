#!/usr/bin/env bash
# The browser edition.
#   scripts/web.sh            install the toolchain, build the wasm libraries (once) and the game into build-web/
#   scripts/web.sh serve [PORT]   serve build-web/site on 127.0.0.1 (default port 8640)
#   scripts/web.sh test       the browser tests in headless chromium (builds first)
# The libraries come from Debian's source packages (apt-get source through a private
# apt configuration whose deb-src entries are made from the machine's own sources);
# they are built once into build-web/deps and kept.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
out=$root/build-web
deps=$out/deps
tools=$out/tools
jobs=${JOBS:-4}

install_packages() {
  local pkgs=(emscripten dpkg-dev python3 python3-fonttools python3-brotli fonts-noto-core fonts-noto-cjk "$@")
  local missing=()
  for p in "${pkgs[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    echo "web: installing ${missing[*]}"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
  fi
}

# emscripten wants Debian's acorn, which only Debian's node finds by itself.
toolchain() {
  mkdir -p "$tools/cache"
  cat >"$tools/node" <<EOF
#!/bin/sh
NODE_PATH=/usr/share/nodejs\${NODE_PATH:+:\$NODE_PATH} exec $(command -v node) "\$@"
EOF
  chmod +x "$tools/node"
  cat >"$tools/em-config" <<EOF
EMSCRIPTEN_ROOT = '/usr/share/emscripten'
LLVM_ROOT = '/usr/bin'
BINARYEN_ROOT = '/usr'
NODE_JS = '$tools/node'
FROZEN_CACHE = True
LLVM_ADD_VERSION = '14'
CLANG_ADD_VERSION = '14'
EOF
  export EM_CONFIG=$tools/em-config
}

# Private apt configuration: deb-src twins of the machine's own entries.
apt_sources() {
  local a=$deps/apt
  mkdir -p "$a/sources.list.d" "$a/lists/partial" "$a/cache/archives/partial"
  : >"$a/sources.list"
  if [ -f /etc/apt/sources.list ]; then
    sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' /etc/apt/sources.list >>"$a/sources.list"
  fi
  local f
  for f in /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] && sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$f" >>"$a/sources.list"
  done
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] && sed 's/^Types:.*/Types: deb-src/' "$f" >"$a/sources.list.d/$(basename "$f")"
  done
  cat >"$a/apt.conf" <<EOF
Dir::Etc::SourceList "$a/sources.list";
Dir::Etc::SourceParts "$a/sources.list.d";
Dir::State::Lists "$a/lists";
Dir::Cache "$a/cache";
Dir::Cache::pkgcache "";
Dir::Cache::srcpkgcache "";
APT::Sandbox::User "root";
EOF
  export APT_CONFIG=$a/apt.conf
  apt-get update -qq
}

fetch_source() {  # PACKAGE -> prints the unpacked folder
  local pkg=$1
  mkdir -p "$deps/src/$pkg"
  if ! ls -d "$deps/src/$pkg"/*/ >/dev/null 2>&1; then
    (cd "$deps/src/$pkg" && apt-get source -qq "$pkg" >/dev/null)
  fi
  ls -d "$deps/src/$pkg"/*/ | head -1
}

build_deps() {
  local prefix=$deps/prefix
  [ -f "$deps/done" ] && return 0
  echo "web: building the wasm libraries into $deps"
  rm -rf "$deps/prefix" "$deps/build"
  mkdir -p "$prefix/lib" "$prefix/include" "$deps/build"
  apt_sources
  local box2d zlib png jpeg
  box2d=$(fetch_source box2d)
  zlib=$(fetch_source zlib)
  png=$(fetch_source libpng1.6)
  jpeg=$(fetch_source libjpeg-turbo)
  unset APT_CONFIG
  local flags="-O2"
  # zlib: its CMake file lists sources the Debian tarball drops; the dozen .c files will do.
  mkdir -p "$deps/build/zlib"
  (cd "$deps/build/zlib"
   for c in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate inftrees trees uncompr zutil; do
     emcc $flags -DHAVE_UNISTD_H -DHAVE_STDARG_H -c "$zlib/$c.c" -o "$c.o"
   done
   emar rcs "$prefix/lib/libz.a" ./*.o)
  cp "$zlib/zlib.h" "$zlib/zconf.h" "$prefix/include/"
  emcmake cmake -S "$png" -B "$deps/build/png" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DPNG_SHARED=OFF -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF -DPNG_HARDWARE_OPTIMIZATIONS=OFF \
    -DZLIB_INCLUDE_DIR="$prefix/include" -DZLIB_LIBRARY="$prefix/lib/libz.a" -DCMAKE_C_FLAGS="$flags" >/dev/null
  cmake --build "$deps/build/png" -j "$jobs" >/dev/null
  cmake --install "$deps/build/png" >/dev/null
  emcmake cmake -S "$jpeg" -B "$deps/build/jpeg" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DENABLE_SHARED=OFF -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF -DSIZE_T=4 -DUNSIGNED_LONG=4 -DCMAKE_C_FLAGS="$flags" >/dev/null
  cmake --build "$deps/build/jpeg" -j "$jobs" --target jpeg-static >/dev/null
  cp "$deps/build/jpeg/libjpeg.a" "$prefix/lib/"
  cp "$jpeg/jpeglib.h" "$jpeg/jmorecfg.h" "$jpeg/jerror.h" "$deps/build/jpeg/jconfig.h" "$prefix/include/"
  emcmake cmake -S "$box2d" -B "$deps/build/box2d" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_DOCS=OFF -DBUILD_SHARED_LIBS=OFF \
    -DCMAKE_CXX_FLAGS="$flags" >/dev/null
  cmake --build "$deps/build/box2d" -j "$jobs" >/dev/null
  cmake --install "$deps/build/box2d" >/dev/null
  cp -r /usr/include/nlohmann "$prefix/include/"
  touch "$deps/done"
}

# The native build's assets (the asset tools run on the build machine).
native_assets() {
  if [ ! -f "$root/build/assets/translations.json" ] || [ ! -f "$root/build/build.ninja" ]; then
    scripts/setup-deps.sh
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  fi
  cmake --build build -j "$jobs" --target assets gravelpup-replay >/dev/null
}

build_game() {
  emcmake cmake -S src/backend/web -B "$out/game" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DPython3_EXECUTABLE=/usr/bin/python3 -DGP_WEB_DEPS="$deps/prefix" -DGP_ASSET_DIR="$root/build/assets" -DGP_GENERATED_DIR="$root/build/generated" -DGP_SITE_DIR="$out/site" \
    -DGP_REPLAY="$root/build/gravelpup-replay" -DGP_REPLAYS="$root/tests/replays" >/dev/null
  cmake --build "$out/game" -j "$jobs"
}

build() {
  install_packages "$@"
  toolchain
  build_deps
  native_assets
  build_game
  echo "web: the site is in $out/site"
}

case ${1:-build} in
  build) build ;;
  deps) install_packages; toolchain; build_deps ;;
  serve)
    [ -f "$out/site/index.html" ] || build
    exec /usr/bin/python3 "$root/tools/web/serve.py" "$out/site" "${2:-8640}"
    ;;
  test)
    start=$SECONDS
    build chromium python3-websocket
    /usr/bin/python3 "$root/tools/web/webtest.py" --site "$out/site" --replay "$root/build/gravelpup-replay" \
      --assets "$root/build/assets" --replays "$root/tests/replays" --work "$out/test"
    echo "web: build and browser tests in $((SECONDS - start)) s"
    ;;
  *) echo "usage: scripts/web.sh [build|serve [PORT]|test]" >&2; exit 2 ;;
esac
