#!/bin/sh
# Builds the libraries of the browser port, static for emscripten, from Debian 12's sources:
#   scripts/web-libs.sh            (prints the prefix they are installed under)
# A program links them by path, with the emcc options in the prefix's link.flags.
# zlib, libpng, FreeType (on zlib), SDL 2, SDL2_image (PNG through libpng), SDL2_ttf and
# SDL2_mixer (WAV, and modules through the player scripts/lib-recipes.sh names).
# They live outside the repository, in $QUILLVEX_WEB or ${XDG_CACHE_HOME:-$HOME/.cache}/
# quillvex-web, under a folder named by the module player. A stamp there records the source
# versions, emcc's and this script's; while none changes, a run only checks and returns.
#
# emscripten's ports download their sources, so none may be used: every library here is built
# with the ports' settings off, emcc's cache is a folder of our own that lends Debian's
# prebuilt system libraries and is frozen, and a port folder appearing in it fails the build.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
who="web-libs"
# shellcheck source=SCRIPTDIR/lib-recipes.sh
. "$top/scripts/lib-recipes.sh"
web=${QUILLVEX_WEB:-${XDG_CACHE_HOME:-$HOME/.cache}/quillvex-web}
prefix=$web/$player
jobs=$(nproc)
[ "$jobs" -le 6 ] || jobs=6

# What the web stage needs beyond the native build; autotools-dev lends its config.sub.
WEB_PACKAGES="emscripten cmake ninja-build pkg-config dpkg-dev autotools-dev"
# shellcheck disable=SC2086
"$top/scripts/setup.sh" $WEB_PACKAGES >&2

# emcc's optimiser needs acorn, which Debian keeps where only Debian's node looks by itself.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
emroot=/usr/share/emscripten
debian_cache=$(env -u EM_CACHE em-config CACHE)
emcc_version=$(emcc -dumpversion)

want="emcc $emcc_version
$(recipe_stamp)"
for p in $RECIPE_SOURCES; do
    v=$("$top/scripts/debian-source.sh" --version "$p")
    want="$want
$p $v"
done
stamp=$prefix/.quillvex-web
if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$want" ]; then
    echo "web-libs: up to date: $(echo "$want" | sed -n '3,$p' | tr '\n' ' ')" >&2
    echo "$prefix"
    exit 0
fi
echo "$want" | sed 's/^/web-libs: /' >&2

# emcc's cache: Debian's headers and system libraries, without the ports' sdl2-config,
# SDL2 CMake package and sdl.pc that would lead a configure script to a port. Both players'
# builds share it, and nothing is ever written into it.
export EM_CACHE="$web/emcache"
export EM_FROZEN_CACHE=1
mkdir -p "$EM_CACHE/sysroot/lib"
ln -sfn "$debian_cache/sysroot/include" "$EM_CACHE/sysroot/include"
ln -sfn "$debian_cache/sysroot/lib/wasm32-emscripten" "$EM_CACHE/sysroot/lib/wasm32-emscripten"
cp "$debian_cache/sysroot_install.stamp" "$EM_CACHE/"

# Off at compile (USE_SDL=1 would put emscripten's SDL 1.2 headers on the include path) and
# at link, where they would pull in JavaScript stand-ins or downloading ports.
NOPORTS="-sUSE_SDL=0 -sUSE_SDL_IMAGE=0 -sUSE_SDL_TTF=0 -sUSE_SDL_NET=0 -sUSE_SDL_MIXER=0 \
-sUSE_ZLIB=0 -sUSE_LIBPNG=0 -sUSE_FREETYPE=0 -sUSE_HARFBUZZ=0 -sUSE_MODPLUG=0 -sUSE_OGG=0 \
-sUSE_VORBIS=0 -sUSE_MPG123=0"
# A program linked against the libraries also leaves out the JavaScript libraries emcc adds by
# itself, among them emscripten's SDL 1.2 with its stand-ins for SDL_image and SDL_ttf: a
# missing archive then fails the link. SDL 2 needs WebGL, EGL and emscripten_sleep's library.
LINK_FLAGS="$NOPORTS -sAUTO_JS_LIBRARIES=0 -lGL -lEGL -lasync.js"
export PATH="$prefix/bin:$PATH"
export PKG_CONFIG_LIBDIR="$prefix/lib/pkgconfig"
export PKG_CONFIG_PATH=""
build_machine=$(gcc -dumpmachine)

# The source trees and logs of one player's build, kept for a look after a failure.
work=$web/work-$player
rm -rf "$prefix" "$work"
mkdir -p "$prefix" "$work/src" "$work/logs"

autotools() {
    # shellcheck disable=SC2086
    ./configure --build="$build_machine" --host=wasm32-unknown-emscripten --prefix="$prefix" \
        --disable-shared --enable-static CC=emcc CXX=em++ AR=emar RANLIB=emranlib \
        CFLAGS="-O2 -sUSE_SDL=0" CXXFLAGS="-O2 -sUSE_SDL=0" CPPFLAGS="-I$prefix/include" \
        LDFLAGS="-L$prefix/lib $NOPORTS" "$@"
    make -j"$jobs"
    make install
}

cmake_build() {
    cmake -S "$tree" -B "$tree/web-build" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$emroot/cmake/Modules/Platform/Emscripten.cmake" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
        -DCMAKE_FIND_ROOT_PATH="$prefix" -DCMAKE_PREFIX_PATH="$prefix" \
        -DCMAKE_C_FLAGS="-sUSE_SDL=0" -DCMAKE_CXX_FLAGS="-sUSE_SDL=0" \
        -DCMAKE_EXE_LINKER_FLAGS="$NOPORTS" -DBUILD_SHARED_LIBS=OFF "$@"
    cmake --build "$tree/web-build" -j"$jobs"
    cmake --install "$tree/web-build"
}

build_zlib() {
    zlib_static env CC=emcc AR=emar RANLIB=emranlib CFLAGS="-O2"
}

build_libpng1_6() {
    autotools --disable-hardware-optimizations
}

build_freetype() {
    # With zlib of its own, FreeType would bring a second copy of zlib's functions to the link.
    autotools CC_BUILD=gcc --with-zlib=yes --with-bzip2=no --with-png=no --with-harfbuzz=no \
        --with-brotli=no
}

# The steps below take their options as words, split here.
# shellcheck disable=SC2086
build_libsdl2() {
    cmake_build $SDL2_OPTIONS
}

# Of the pictures SDL2_image reads itself, only PNG: the page is smaller without the rest.
# shellcheck disable=SC2086
build_libsdl2_image() {
    off=""
    for f in BMP GIF LBM PCX PNM QOI SVG TGA XCF XPM XV; do
        off="$off -DSDL2IMAGE_$f=OFF"
    done
    cmake_build $SDL2_IMAGE_OPTIONS $off
}

# shellcheck disable=SC2086
build_libsdl2_ttf() {
    cmake_build $SDL2_TTF_OPTIONS
}

# shellcheck disable=SC2086
build_libsdl2_mixer() {
    cmake_build $SDL2_MIXER_OPTIONS "$(mixer_project_include "$work")"
}

build_libxmp() {
    autotools
}

build_libmodplug() {
    # Its config.sub predates the wasm32 host; Debian's own knows it.
    cp /usr/share/misc/config.sub /usr/share/misc/config.guess .
    autotools
}

all_start=$(date +%s)
for p in $RECIPE_SOURCES; do
    start=$(date +%s)
    log=$work/logs/$p.log
    source_tree "$p" "$work/src" 2>>"$log"
    step=build_$(echo "$p" | tr '.-' '__')
    (cd "$tree" && logged "$log" "$step")
    echo "web-libs: $p built in $(($(date +%s) - start)) s" >&2
done

# Nothing may have reached for a port, downloaded or not.
if [ -e "$EM_CACHE/ports" ] || grep -il "retrieving port\|including port\|ports:" "$work"/logs/*.log; then
    echo "web-libs: something asked emscripten for a port; see the logs above" >&2
    exit 1
fi
for a in libz.a libpng16.a libfreetype.a libSDL2.a libSDL2_image.a libSDL2_ttf.a libSDL2_mixer.a \
    "lib$player.a"; do
    [ -f "$prefix/lib/$a" ] || { echo "web-libs: $prefix/lib/$a was not installed" >&2; exit 1; }
done
echo "web-libs: all built in $(($(date +%s) - all_start)) s" >&2
echo "$LINK_FLAGS" > "$prefix/link.flags"
echo "$want" > "$stamp"
echo "$prefix"
