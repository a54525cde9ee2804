#!/bin/sh
# Runs the whole native suite again on SDL 1.2's API over SDL 2 (libsdl1.2-compat, what newer
# distributions ship as their only SDL 1.2), unpacked beside the build and not installed:
#   scripts/compat-suite.sh [BUILD_DIR]     (default build; built first if needed)
# The unpacked library lives in $QUILLVEX_SDL12_COMPAT or under ${XDG_CACHE_HOME:-$HOME/.cache}.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build}
jobs=$(nproc)
compat=${QUILLVEX_SDL12_COMPAT:-${XDG_CACHE_HOME:-$HOME/.cache}/quillvex-sdl12-compat}
libdir="$compat/usr/lib/$(gcc -print-multiarch)/sdl12-compat"

if ! [ -e "$libdir/libSDL-1.2.so.0" ]; then
    echo "compat-suite: unpacking libsdl1.2-compat into $compat"
    rm -rf "$compat"
    mkdir -p "$compat/deb"
    # As root, apt would otherwise hand the download to its own user, who cannot write here.
    sandbox=""
    [ "$(id -u)" -ne 0 ] || sandbox="-o APT::Sandbox::User=root"
    # shellcheck disable=SC2086
    (cd "$compat/deb" && apt-get download -qq $sandbox libsdl1.2-compat)
    dpkg -x "$compat"/deb/libsdl1.2-compat_*.deb "$compat"
fi
[ -e "$libdir/libSDL-1.2.so.0" ] || { echo "compat-suite: no libSDL-1.2.so.0 in $libdir" >&2; exit 1; }

cmake -S "$top" -B "$build" >/dev/null
cmake --build "$build" -j"$jobs"

# The game and the SDL_image, SDL_mixer and SDL_ttf it links must all reach the compat library.
export LD_LIBRARY_PATH="$libdir${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}"
resolved=$(ldd "$build/run/quillvex" | awk '$1 == "libSDL-1.2.so.0" { print $3 }')
if [ "$resolved" != "$libdir/libSDL-1.2.so.0" ]; then
    echo "compat-suite: the game links $resolved, not the compat library" >&2
    exit 1
fi
echo "compat-suite: libSDL-1.2.so.0 is $(readlink -f "$resolved")"

# Tests of what SDL 1.2 itself does, where SDL 1.2 over SDL 2 does otherwise and the game still
# does the right thing, carry the label sdl12-only (each says why where it is declared).
left_out=$(ctest --test-dir "$build" -N -L sdl12-only | grep -c 'Test *#' || true)
echo "compat-suite: all but the $left_out tests labelled sdl12-only"
ctest --test-dir "$build" --output-on-failure -j"$jobs" --timeout 240 -LE sdl12-only
