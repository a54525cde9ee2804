#!/bin/sh
# Builds the libraries of the Windows port statically from Debian 12's sources, once, and
# reuses them:
#   scripts/win64-libs.sh                     (prints the prefix that cmake/win64-mingw.cmake reads)
# zlib, libpng, FreeType, SDL 2, SDL2_image (PNG through libpng), SDL2_ttf, and SDL2_mixer with
# libmodplug as its module player, as Debian's own SDL2_mixer has, which loops the music without
# a seam (QUILLVEX_WIN64_MODPLUG=0 gives it libxmp instead); and GoogleTest from Debian's
# googletest, for the game's tests. Everything
# lives outside the repository, under ${XDG_CACHE_HOME:-$HOME/.cache}/quillvex-win64: the
# sources, the prefix ($QUILLVEX_WIN64_PREFIX) and the wine prefix the build's programs run in
# ($QUILLVEX_WINEPREFIX). A stamp of the source versions and of this recipe makes a second run
# with nothing changed end at once; any change builds the whole prefix again.
#
# The .pc files written below name pkg-config's variables, which the shell must leave alone.
# shellcheck disable=SC2016
set -eu
here=$(cd "$(dirname "$0")" && pwd)
repo=$(dirname "$here")
host=x86_64-w64-mingw32
cache=${XDG_CACHE_HOME:-$HOME/.cache}/quillvex-win64
prefix=${QUILLVEX_WIN64_PREFIX:-$cache/$host}
wineprefix=${QUILLVEX_WINEPREFIX:-$cache/wine}
modplug=${QUILLVEX_WIN64_MODPLUG:-1}
jobs=$(nproc)
if [ "$jobs" -gt 6 ]; then jobs=6; fi
# Raised whenever the steps below change what lands in the prefix.
recipe=2

PACKAGES="gcc-mingw-w64-x86-64-posix g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
mingw-w64-x86-64-dev wine wine64 dpkg-dev cmake ninja-build make pkg-config xz-utils googletest"
# shellcheck disable=SC2086
"$here/setup.sh" $PACKAGES >&2

case "$modplug" in
    1) module_player=libmodplug ;;
    0) module_player=libxmp ;;
    *) echo "win64-libs: QUILLVEX_WIN64_MODPLUG is '$modplug': 0 or 1" >&2; exit 2 ;;
esac
SOURCES="zlib libpng1.6 freetype libsdl2 libsdl2-image libsdl2-ttf $module_player libsdl2-mixer"

# The stamp names the recipe, the compilers' and Windows headers' packages (an update of them
# changes the code too) and the version of every source package.
want="recipe $recipe
$(dpkg-query -W -f='${Package} ${Version}\n' gcc-mingw-w64-x86-64-posix g++-mingw-w64-x86-64-posix \
    mingw-w64-x86-64-dev googletest)"
# Each source package in a folder of its own, so that an older version's tree can go.
for p in $SOURCES; do
    dest="$cache/src/$p"
    version=$("$here/debian-source.sh" "$p" "$dest")
    tree="$dest/$p-${version#*:}"
    [ -d "$tree" ] || tree="$dest/$p-$version"
    [ -d "$tree" ] || { echo "win64-libs: $p $version is not in $dest" >&2; exit 1; }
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
    for p in $SOURCES; do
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

# Runs one step with its output in a log, which is shown only when the step fails.
logged() {
    log="$work/$1.log"
    shift
    if ! "$@" > "$log" 2>&1; then
        tail -n 40 "$log" >&2
        echo "win64-libs: failed; the whole log is $log" >&2
        exit 1
    fi
}

# CMake builds go through the game's own toolchain file.
cmake_build() {
    name=$1
    tree=$2
    shift 2
    echo "win64-libs: building $name" >&2
    logged "$name-configure" cmake -S "$tree" -B "$work/$name" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$repo/cmake/win64-mingw.cmake" \
        -DQUILLVEX_WIN64_PREFIX="$prefix" -DQUILLVEX_WINEPREFIX="$wineprefix" \
        -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF "$@"
    logged "$name" cmake --build "$work/$name" -j "$jobs"
    logged "$name-install" cmake --install "$work/$name"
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
        logged "$name-configure" ./configure --host=$host --prefix="$prefix" --disable-shared \
            --enable-static CC=$host-gcc-posix CXX=$host-g++-posix \
            CPPFLAGS="-I$prefix/include" LDFLAGS="-L$prefix/lib" \
            PKG_CONFIG_LIBDIR="$prefix/lib/pkgconfig" "$@"
        logged "$name" make -j "$jobs"
        logged "$name-install" make install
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
    # zlib's own configure, whose static build needs no Windows resource file (Debian's
    # repacked tree has none).
    echo "win64-libs: building zlib" >&2
    cp -a "$tree_zlib" "$work/zlib"
    (
        cd "$work/zlib"
        logged zlib-configure env CHOST=$host CC=$host-gcc-posix ./configure --static \
            --prefix="$prefix"
        logged zlib make -j "$jobs" libz.a
        logged zlib-install make install
    )

    configure_build libpng "$tree_libpng1_6"

    cmake_build freetype "$tree_freetype" -DFT_REQUIRE_ZLIB=TRUE -DFT_DISABLE_BZIP2=TRUE \
        -DFT_DISABLE_PNG=TRUE -DFT_DISABLE_HARFBUZZ=TRUE -DFT_DISABLE_BROTLI=TRUE

    cmake_build sdl2 "$tree_libsdl2" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF

    # SDL2_image reads PNG through libpng, not through its bundled stb_image.
    cmake_build sdl2-image "$tree_libsdl2_image" -DSDL2IMAGE_VENDORED=OFF \
        -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_BACKEND_STB=OFF -DSDL2IMAGE_BACKEND_WIC=OFF \
        -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF \
        -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_SAMPLES=OFF
    satellite_pc SDL2_image "$tree_libsdl2_image" "$upstream_libsdl2_image" libpng16
    cmake_build sdl2-ttf "$tree_libsdl2_ttf" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF \
        -DSDL2TTF_SAMPLES=OFF
    satellite_pc SDL2_ttf "$tree_libsdl2_ttf" "$upstream_libsdl2_ttf" freetype2

    # Music is the module and the effects are WAV: the mixer's other formats stay out.
    if [ "$modplug" = 1 ]; then
        configure_build libmodplug "$tree_libmodplug"
        static_cflags libmodplug -DMODPLUG_STATIC
        player="-DSDL2MIXER_MOD_MODPLUG=ON -DSDL2MIXER_MOD_XMP=OFF -DSDL2MIXER_MOD_MODPLUG_SHARED=OFF
            -DCMAKE_C_FLAGS=-DMODPLUG_STATIC"
        player_pc=libmodplug
    else
        configure_build libxmp "$tree_libxmp"
        static_cflags libxmp -DBUILDING_STATIC
        # The mixer's search module for libxmp calls find_package_handle_standard_args
        # without including it first.
        echo 'include(FindPackageHandleStandardArgs)' > "$work/find-args.cmake"
        player="-DSDL2MIXER_MOD_MODPLUG=OFF -DSDL2MIXER_MOD_XMP=ON -DSDL2MIXER_MOD_XMP_SHARED=OFF
            -DCMAKE_C_FLAGS=-DBUILDING_STATIC -DCMAKE_PROJECT_INCLUDE=$work/find-args.cmake"
        player_pc=libxmp
    fi
    # shellcheck disable=SC2086
    cmake_build sdl2-mixer "$tree_libsdl2_mixer" -DSDL2MIXER_VENDORED=OFF \
        -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_CMD=OFF \
        -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_OPUS=OFF \
        -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_WAVE=ON -DSDL2MIXER_MOD=ON $player
    satellite_pc SDL2_mixer "$tree_libsdl2_mixer" "$upstream_libsdl2_mixer" "$player_pc"

    # The tests' framework, from the sources Debian's googletest installs.
    cmake_build googletest /usr/src/googletest -DBUILD_GMOCK=OFF -Dgtest_disable_pthreads=OFF
}

rm -rf "$work"
copy_licences
echo "$want" > "$stamp"
echo "win64-libs: built in $(($(date +%s) - started)) s" >&2
echo "$prefix"
