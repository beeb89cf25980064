#!/usr/bin/env bash
# Installs the build into a temporary prefix, checks the installed files,
# starts the installed game headless for a few frames, then again after the
# prefix has been moved, and once with its assets gone.
# usage: install_test.sh BUILD_DIR
set -euo pipefail
build=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/gp-install-XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# The build's layout: bin/ and share/gravelpup, or the package's games/ and share/games/gravelpup.
cached() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"; }
bin=$(cached CMAKE_INSTALL_BINDIR); bin=${bin:-bin}
data=$(cached GP_DATA_SUBDIR); data=${data:-share/gravelpup}
cmake --install "$build" --prefix "$work/usr" > "$work/install.log" || { cat "$work/install.log"; fail "install"; }
id=org.gravelpup.Gravelpup
for f in $bin/gravelpup $data/translations.json share/applications/$id.desktop \
         share/metainfo/$id.metainfo.xml share/man/man6/gravelpup.6 share/doc/gravelpup/LICENSE \
         share/icons/hicolor/scalable/apps/$id.svg $data/splashscreen.jpg.argb \
         $data/splashscreen@2x.jpg.argb; do
  [ -e "$work/usr/$f" ] || fail "not installed: $f"
done
for s in 16 22 24 32 48 64 128 256 512; do
  [ -s "$work/usr/share/icons/hicolor/${s}x$s/apps/$id.png" ] || fail "no ${s}px icon"
done
[ -e "$work/usr/$data/review" ] && fail "review sheets installed"
if command -v desktop-file-validate > /dev/null; then
  desktop-file-validate "$work/usr/share/applications/$id.desktop" || fail "desktop file"
fi
if command -v appstreamcli > /dev/null; then
  appstreamcli validate --no-net --strict --explain "$work/usr/share/metainfo/$id.metainfo.xml" || fail "metainfo"
fi
# Name and summary in each of the seventeen languages; the window's class.
entry="$work/usr/share/applications/$id.desktop"
[ "$(grep -c '^Comment\[' "$entry")" -eq 16 ] || fail "the menu entry lacks translated summaries"
[ "$(grep -c '<summary xml:lang=' "$work/usr/share/metainfo/$id.metainfo.xml")" -eq 16 ] || fail "metainfo summaries"
grep -qx "StartupWMClass=$id" "$entry" || fail "StartupWMClass is not $id"
grep -q 'money-advertising">none' "$work/usr/share/metainfo/$id.metainfo.xml" || fail "content rating"

run() {  # a few frames on SDL's dummy video and audio, with nothing of the build tree around
  env -u GP_ASSET_DIR SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy GP_EXIT_AFTER_FRAMES=5 \
      XDG_RUNTIME_DIR="$work/run" XDG_DATA_HOME="$work/data" "$@"
}
mkdir -p "$work/run"
cd "$work"
"$work/usr/$bin/gravelpup" --version | grep -qx "gravelpup [0-9.]*" || fail "--version"
"$work/usr/$bin/gravelpup" --help | grep -q -- "--lang CODE" || fail "--help"
out=$(run "$work/usr/$bin/gravelpup" 2>&1) || fail "installed game: $out"
grep -q "first frame after" <<< "$out" || fail "installed game drew no frame: $out"
grep -q "cannot" <<< "$out" && fail "installed game could not load something: $out"

mv "$work/usr" "$work/moved"
out=$(run "$work/moved/$bin/gravelpup" 2>&1) || fail "moved prefix: $out"
grep -q "first frame after" <<< "$out" || fail "moved prefix drew no frame: $out"

rm -rf "$work/moved/$data"
set +e
out=$(run "$work/moved/$bin/gravelpup" 2>&1)
rc=$?
set -e
[ $rc -eq 1 ] || fail "no assets: exit $rc"
[ "$(wc -l <<< "$out")" -eq 1 ] || fail "no assets: more than one line: $out"
grep -q "no game assets found (looked in .*moved/$data" <<< "$out" || fail "no assets: $out"
echo "ok"
