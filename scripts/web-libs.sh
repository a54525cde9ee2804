#!/bin/sh
# Builds the libraries of the browser port, static for emscripten, from Debian 12's sources:
#   scripts/web-libs.sh            (prints the prefix they are installed under)
# A program links them by path, with the emcc options in the prefix's link.flags.
# zlib, libpng, FreeType (on zlib), SDL 2, SDL2_image (PNG through libpng), SDL2_ttf and
# SDL2_mixer (WAV, and modules through libmodplug, as Debian's own SDL2_mixer plays them and
# loops the music seamlessly, or libxmp with QUILLVEX_WEB_MOD=xmp).
# They live outside the repository, in $QUILLVEX_WEB or ${XDG_CACHE_HOME:-$HOME/.cache}/
# quillvex-web, under a folder named by the module player. A stamp there records the source
# versions, emcc's and this script's; while none changes, a run only checks and returns.
#
# emscripten's ports download their sources, so none may be used: every library here is built
# with the ports' settings off, emcc's cache is a folder of our own that lends Debian's
# prebuilt system libraries and is frozen, and a port folder appearing in it fails the build.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
player=${QUILLVEX_WEB_MOD:-modplug}
case "$player" in
    xmp | modplug) ;;
    *) echo "web-libs: unknown module player '$player' (modplug or xmp)" >&2; exit 2 ;;
esac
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

sources="zlib libpng1.6 freetype libsdl2 libsdl2-image libsdl2-ttf libsdl2-mixer lib$player"
want="emcc $emcc_version
recipe $(sha256sum "$0" | cut -d' ' -f1)"
for p in $sources; do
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

unpack() {
    v=$("$top/scripts/debian-source.sh" "$1" "$work/src" 2>>"$work/logs/$1.log")
    tree="$work/src/$1-${v#*:}"
}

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
    CC=emcc AR=emar RANLIB=emranlib CFLAGS="-O2" ./configure --static --prefix="$prefix"
    make -j"$jobs" libz.a
    make install
}

build_libpng1_6() {
    autotools --disable-hardware-optimizations
}

build_freetype() {
    # With zlib of its own, FreeType would bring a second copy of zlib's functions to the link.
    autotools CC_BUILD=gcc --with-zlib=yes --with-bzip2=no --with-png=no --with-harfbuzz=no \
        --with-brotli=no
}

build_libsdl2() {
    cmake_build -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_TESTS=OFF
}

build_libsdl2_image() {
    off=""
    for f in AVIF BMP GIF JPG JXL LBM PCX PNM QOI SVG TGA TIF WEBP XCF XPM XV; do
        off="$off -DSDL2IMAGE_$f=OFF"
    done
    # shellcheck disable=SC2086
    cmake_build -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_SAMPLES=OFF \
        -DSDL2IMAGE_BACKEND_STB=OFF -DSDL2IMAGE_PNG=ON $off
}

build_libsdl2_ttf() {
    cmake_build -DSDL2TTF_VENDORED=OFF -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_HARFBUZZ=OFF
}

build_libsdl2_mixer() {
    # Its finder for libxmp calls find_package_handle_standard_args without including the
    # module that defines it; the project includes it first instead of a patch to the source.
    printf 'include(FindPackageHandleStandardArgs)\n' > "$work/fphsa.cmake"
    xmp=OFF
    modplug=OFF
    if [ "$player" = xmp ]; then xmp=ON; else modplug=ON; fi
    cmake_build -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_SAMPLES=OFF \
        -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF \
        -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS= -DSDL2MIXER_WAVE=ON -DSDL2MIXER_MOD=ON \
        -DSDL2MIXER_MOD_XMP="$xmp" -DSDL2MIXER_MOD_XMP_SHARED=OFF \
        -DSDL2MIXER_MOD_MODPLUG="$modplug" -DSDL2MIXER_MOD_MODPLUG_SHARED=OFF \
        -DCMAKE_PROJECT_INCLUDE="$work/fphsa.cmake"
}

build_libxmp() {
    autotools
}

build_libmodplug() {
    # Its config.sub predates the wasm32 host; Debian's own knows it.
    cp /usr/share/misc/config.sub /usr/share/misc/config.guess .
    autotools
}

# The players first: SDL2_mixer's build looks for the one it is given.
order="zlib libpng1.6 freetype lib$player libsdl2 libsdl2-image libsdl2-ttf libsdl2-mixer"
all_start=$(date +%s)
for p in $order; do
    start=$(date +%s)
    log=$work/logs/$p.log
    unpack "$p"
    step=build_$(echo "$p" | tr '.-' '__')
    if ! (cd "$tree" && "$step") >>"$log" 2>&1; then
        tail -n 40 "$log" >&2
        echo "web-libs: building $p failed; the whole log is $log" >&2
        exit 1
    fi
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
