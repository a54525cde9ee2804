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
# Each source package in a folder of its own, so that an older version's tree can go.
for p in $RECIPE_SOURCES; do
    dest="$cache/src/$p"
    source_tree "$p" "$dest"
    find "$dest" -mindepth 1 -maxdepth 1 ! -path "$tree" -exec rm -rf {} +
    echo "win64-libs: $p $version" >&2
    want="$want
$p $version"
    # The upstream version: no epoch, no Debian revision, no repacking suffix.
    # shellcheck disable=SC2034
    upstream=$(echo "${version#*:}" | sed -e 's/-[^-]*$//' -e 's/[+~].*//')
    var=$(echo "$p" | tr -c 'a-z0-9\n' '_')
    eval "tree_$var=\$tree upstream_$var=\$upstream"
done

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
copy_licences() {
    mkdir -p "$prefix/share/licences"
    for p in $RECIPE_SOURCES; do
        var=$(echo "$p" | tr -c 'a-z0-9\n' '_')
        eval "tree=\$tree_$var"
        cp "$tree/debian/copyright" "$prefix/share/licences/$p.txt"
    done
}

stamp="$prefix/.quillvex-win64"
if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$want" ]; then
    copy_licences
    echo "$prefix"
    exit 0
fi

work="$prefix-build"
rm -rf "$prefix" "$work"
mkdir -p "$prefix/lib/pkgconfig" "$prefix/include" "$work"
started=$(date +%s)

# CMake builds go through the game's own toolchain file.
cmake_build() {
    name=$1
    tree=$2
    shift 2
    echo "win64-libs: building $name" >&2
    logged "$work/$name-configure.log" cmake -S "$tree" -B "$work/$name" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$repo/cmake/win64-mingw.cmake" \
        -DQUILLVEX_WIN64_PREFIX="$prefix" -DQUILLVEX_WINEPREFIX="$wineprefix" \
        -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF "$@"
    logged "$work/$name.log" cmake --build "$work/$name" -j "$jobs"
    logged "$work/$name-install.log" cmake --install "$work/$name"
}

# Autotools builds run in a copy of the tree, which stays as Debian made it.
configure_build() {
    name=$1
    tree=$2
    shift 2
    echo "win64-libs: building $name" >&2
    cp -a "$tree" "$work/$name"
    (
        cd "$work/$name"
        logged "$work/$name-configure.log" ./configure --host=$host --prefix="$prefix" \
            --disable-shared --enable-static CC=$host-gcc-posix CXX=$host-g++-posix \
            CPPFLAGS="-I$prefix/include" LDFLAGS="-L$prefix/lib" \
            PKG_CONFIG_LIBDIR="$prefix/lib/pkgconfig" "$@"
        logged "$work/$name.log" make -j "$jobs"
        logged "$work/$name-install.log" make install
    )
}

# The static CMake builds of the SDL2 satellites install no .pc file; this one is made from
# the library's own template. The private requirements are what a static link needs.
satellite_pc() {
    name=$1
    tree=$2
    version=$3
    requires=$4
    sed -e "s|@prefix@|$prefix|" -e 's|@exec_prefix@|${prefix}|' -e 's|@libdir@|${exec_prefix}/lib|' \
        -e 's|@includedir@|${prefix}/include|' -e "s|@PACKAGE@|$name|" -e "s|@VERSION@|$version|" \
        -e 's|@SDL_VERSION@|2.0.9|' -e "s|@PC_REQUIRES@|$requires|" -e 's|@PC_LIBS@||' \
        "$tree/$name.pc.in" > "$prefix/lib/pkgconfig/$name.pc"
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

rm -rf "$work"
copy_licences
echo "$want" > "$stamp"
echo "win64-libs: built in $(($(date +%s) - started)) s" >&2
echo "$prefix"
