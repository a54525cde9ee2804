#!/bin/sh
# Builds, once, the mixer of today's handhelds' game statically from Debian 12's sources with
# Debian 11's cross compilers against the Debian 11 root's own SDL 2, and reuses it:
#   scripts/handheld-libs.sh arm64|armhf      (prints the prefix; cmake/arm-linux.cmake reads
#                                             it as QUILLVEX_ARM_LIBS)
# SDL2_mixer and the module player scripts/lib-recipes.sh names: Debian 11's SDL2_mixer 2.0.4
# plays the music louder than the desktop's 2.6.2 and loops it a buffer late, and brings
# FluidSynth, GLib and JACK along. SDL 2, SDL2_image and SDL2_ttf stay the root's (the firmware
# brings SDL 2, the port the other two).
# The prefix is opt/quillvex inside the root of scripts/arm-sysroot.sh, whose paths pkg-config
# and CMake already put the root before; a new root leaves it behind with the rest. The sources
# and build logs are under ${XDG_CACHE_HOME:-$HOME/.cache}/quillvex-sysroot/src. A stamp of the
# source versions, the compilers, the root and this recipe makes a second run with nothing
# changed end at once; any change builds the prefix again.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
repo=$(dirname "$here")
who="handheld-libs"
arch=${1:-}
case "$arch" in
    arm64) triplet=aarch64-linux-gnu ;;
    armhf) triplet=arm-linux-gnueabihf ;;
    *) echo "usage: handheld-libs.sh arm64|armhf" >&2; exit 2 ;;
esac
root=$("$here/arm-sysroot.sh" "$arch" bullseye)
cross=$("$here/arm-sysroot.sh" cross bullseye)/quillvex-bin/$triplet-
destdir=$root
prefix=/opt/quillvex
# shellcheck source=SCRIPTDIR/lib-recipes.sh
. "$here/lib-recipes.sh"
cache=${XDG_CACHE_HOME:-$HOME/.cache}/quillvex-sysroot
jobs=$(nproc)
if [ "$jobs" -gt 6 ]; then jobs=6; fi

"$here/setup.sh" dpkg-dev cmake ninja-build make pkg-config xz-utils >&2

# The player before the mixer, whose build looks for the one it is given.
SOURCES="$player_source libsdl2-mixer"
want="$(recipe_stamp)
$arch $("${cross}g++" --version | head -n 1)
root $(tr "\n" " " < "$root/.quillvex-sysroot")
sdl2 $(sed -n 's/^Version: //p' "$root/usr/lib/$triplet/pkgconfig/sdl2.pc")"
# shellcheck disable=SC2086 # one package a word
recipe_sources "$cache/src" $SOURCES

# Debian's copyright file of each library linked into the game, for the port's licences.
licences="$root$prefix/share/licences"
stamp="$root$prefix/.quillvex-handheld"
if prefix_current "$stamp"; then
    echo "$root$prefix"
    exit 0
fi

work="$cache/work-$arch"
recipe_begin

# The shared builds (scripts/lib-recipes.sh) go through the game's own toolchain file, with
# the root's paths and the prefix's before them; autotools gets the same compilers and root.
toolchain_cmake() {
    cmake -DCMAKE_TOOLCHAIN_FILE="$repo/cmake/arm-linux.cmake" -DQUILLVEX_DEBIAN_SUITE=bullseye \
        -DQUILLVEX_ARM_ARCH="$arch" -DQUILLVEX_SYSROOT="$root" -DQUILLVEX_ARM_LIBS="$root$prefix" "$@"
}
toolchain_configure() {
    ./configure --host=$triplet CC="${cross}gcc --sysroot=$root" CXX="${cross}g++ --sysroot=$root" \
        AR="${cross}ar" RANLIB="${cross}ranlib" CFLAGS="-O2 -D_FILE_OFFSET_BITS=64" \
        CXXFLAGS="-O2 -D_FILE_OFFSET_BITS=64" "$@"
}

# shellcheck disable=SC2154 # tree_* and upstream_* come from recipe_sources
{
    eval "player_tree=\$tree_lib$player"
    configure_build "$player_source" "$player_tree"
    # shellcheck disable=SC2086 # the options are words
    cmake_build sdl2-mixer "$tree_libsdl2_mixer" $SDL2_MIXER_OPTIONS "$(mixer_project_include "$work")"
    # The game's other libraries are shared: the player is a public requirement.
    satellite_pc SDL2_mixer "$tree_libsdl2_mixer" "$upstream_libsdl2_mixer" "$player_source" public
}
for a in libSDL2_mixer.a "lib$player.a"; do
    [ -f "$root$prefix/lib/$a" ] || { echo "$who: $root$prefix/lib/$a was not installed" >&2; exit 1; }
done

# shellcheck disable=SC2086 # one package a word
copy_licences "$licences" $SOURCES
recipe_end "$stamp"
