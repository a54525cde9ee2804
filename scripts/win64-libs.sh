#!/bin/sh
# Builds the libraries of the Windows port statically from Debian 12's sources, once, and
# reuses them:
#   scripts/win64-libs.sh                     (prints the prefix that cmake/win64-mingw.cmake reads)
# zlib, libpng, FreeType, SDL 2, SDL2_image (PNG through libpng), SDL2_ttf, and SDL2_mixer with
# the module player scripts/lib-recipes.sh names; and GoogleTest from Debian's googletest, for
# the game's tests. Everything lives outside the repository, under ${XDG_CACHE_HOME:-$HOME/.cache}/quillvex-win64: the
# sources, the prefix ($QUILLVEX_WIN64_PREFIX) and the wine prefix the build's programs run in
# ($QUILLVEX_WINEPREFIX). A stamp of the source versions and of this recipe makes a second run
# with nothing changed end at once; any change builds the whole prefix again.
#
# The .pc files written below name pkg-config's variables, which the shell must leave alone.
# shellcheck disable=SC2016
set -eu
here=$(cd "$(dirname "$0")" && pwd)
repo=$(dirname "$here")
who="win64-libs"
# shellcheck source=SCRIPTDIR/lib-recipes.sh
. "$here/lib-recipes.sh"
host=x86_64-w64-mingw32
cache=${XDG_CACHE_HOME:-$HOME/.cache}/quillvex-win64
prefix=${QUILLVEX_WIN64_PREFIX:-$cache/$host}
wineprefix=${QUILLVEX_WINEPREFIX:-$cache/wine}
jobs=$(nproc)
if [ "$jobs" -gt 6 ]; then jobs=6; fi

PACKAGES="gcc-mingw-w64-x86-64-posix g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
mingw-w64-x86-64-dev wine wine64 dpkg-dev cmake ninja-build make pkg-config xz-utils googletest"
# shellcheck disable=SC2086
"$here/setup.sh" $PACKAGES >&2

# The stamp names the recipe, the compilers' and Windows headers' packages (an update of them
# changes the code too) and the version of every source package.
want="$(recipe_stamp)
$(dpkg-query -W -f='${Package} ${Version}\n' gcc-mingw-w64-x86-64-posix g++-mingw-w64-x86-64-posix \
    mingw-w64-x86-64-dev googletest)"
# shellcheck disable=SC2086 # one package a word
recipe_sources "$cache/src" $RECIPE_SOURCES

# The build's programs run in this wine prefix; making it takes wine some seconds, once.
wine_env() {
    env WINEPREFIX="$wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" "$@"
}
if [ ! -f "$wineprefix/system.reg" ]; then
    echo "win64-libs: making the wine prefix $wineprefix" >&2
    mkdir -p "$wineprefix"
    wine_env /usr/lib/wine/wine64 wineboot --init >&2
    wine_env wineserver -w
fi

# Debian's copyright file of each library, for what ships with the program: in
# $prefix/share/licences, as NAME.txt.
licences() {
    # shellcheck disable=SC2086 # one package a word
    copy_licences "$prefix/share/licences" $RECIPE_SOURCES
}

stamp="$prefix/.quillvex-win64"
if prefix_current "$stamp"; then
    licences
    echo "$prefix"
    exit 0
fi

work="$prefix-build"
recipe_begin

# The shared builds (scripts/lib-recipes.sh) go through the game's own toolchain file, and
# the compilers of the POSIX threads.
toolchain_cmake() {
    cmake -DCMAKE_TOOLCHAIN_FILE="$repo/cmake/win64-mingw.cmake" -DQUILLVEX_WIN64_PREFIX="$prefix" \
        -DQUILLVEX_WINEPREFIX="$wineprefix" "$@"
}
toolchain_configure() {
    ./configure --host=$host CC=$host-gcc-posix CXX=$host-g++-posix "$@"
}

# A header's export macro asks for a DLL unless it is told the library is static; the
# libraries' .pc files say so to everything that includes their headers.
static_cflags() {
    sed -i -e "s|^Cflags: .*|& $2|" "$prefix/lib/pkgconfig/$1.pc"
}

# shellcheck disable=SC2154
{
    echo "win64-libs: building zlib" >&2
    cp -a "$tree_zlib" "$work/zlib"
    (cd "$work/zlib" && logged "$work/zlib.log" zlib_static env CHOST=$host CC=$host-gcc-posix)

    configure_build libpng "$tree_libpng1_6"

    cmake_build freetype "$tree_freetype" -DFT_REQUIRE_ZLIB=TRUE -DFT_DISABLE_BZIP2=TRUE \
        -DFT_DISABLE_PNG=TRUE -DFT_DISABLE_HARFBUZZ=TRUE -DFT_DISABLE_BROTLI=TRUE

    # shellcheck disable=SC2086
    cmake_build sdl2 "$tree_libsdl2" $SDL2_OPTIONS

    # Windows' own picture reader stays out too: every picture comes through libpng.
    # shellcheck disable=SC2086
    cmake_build sdl2-image "$tree_libsdl2_image" $SDL2_IMAGE_OPTIONS -DSDL2IMAGE_BACKEND_WIC=OFF
    satellite_pc SDL2_image "$tree_libsdl2_image" "$upstream_libsdl2_image" libpng16
    # shellcheck disable=SC2086
    cmake_build sdl2-ttf "$tree_libsdl2_ttf" $SDL2_TTF_OPTIONS
    satellite_pc SDL2_ttf "$tree_libsdl2_ttf" "$upstream_libsdl2_ttf" freetype2

    # The player's header exports its functions from a DLL unless told the library is static.
    if [ "$player" = modplug ]; then static=-DMODPLUG_STATIC; else static=-DBUILDING_STATIC; fi
    eval "player_tree=\$tree_lib$player"
    configure_build "$player_source" "$player_tree"
    static_cflags "$player_source" "$static"
    # shellcheck disable=SC2086
    cmake_build sdl2-mixer "$tree_libsdl2_mixer" $SDL2_MIXER_OPTIONS -DCMAKE_C_FLAGS="$static" \
        "$(mixer_project_include "$work")"
    satellite_pc SDL2_mixer "$tree_libsdl2_mixer" "$upstream_libsdl2_mixer" "$player_source"

    # The tests' framework, from the sources Debian's googletest installs.
    cmake_build googletest /usr/src/googletest -DBUILD_GMOCK=OFF -Dgtest_disable_pthreads=OFF
}

licences
recipe_end "$stamp"
