#!/bin/sh
# Builds the SDL 2 game for today's ARM Linux handhelds, whose firmwares have glibc 2.30 or
# newer and their own SDL 2, with Debian 11's own cross compilers against Debian 11's
# libraries (the C++ runtime and Debian 12's SDL2_mixer, scripts/handheld-libs.sh, linked in),
# and runs its tests under user-mode emulation (qemu):
#   scripts/handheld-suite.sh [arm64|armhf]...    (default both; builds in build-sdl2-aarch64
#                                                 and build-sdl2-armhf, the handhelds' names)
# and packs the PortMaster port of both, build-portmaster/quillvex.zip.
# The tests are the ones labelled unit and cross, less those of what only SDL 1.2 does, unless
# QUILLVEX_HANDHELD_TESTS holds other ctest options. The native build to compare with is build/ (or $QUILLVEX_NATIVE_BUILD), built
# here if needed. QUILLVEX_JOBS limits the parallel jobs (default: every processor).
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
[ $# -gt 0 ] || set -- arm64 armhf
jobs=${QUILLVEX_JOBS:-$(nproc)}
native=${QUILLVEX_NATIVE_BUILD:-$top/build}
tests=${QUILLVEX_HANDHELD_TESTS:--L ^(unit|cross)\$ -LE sdl12-only}

"$top/scripts/setup.sh" qemu-user mmdebstrap zip unzip jq libxml2-utils
[ -f "$native/CMakeCache.txt" ] || cmake -S "$top" -B "$native" >/dev/null
cmake --build "$native" -j"$jobs" --target quillvex-trace assets

"$top/scripts/arm-sysroot.sh" cross bullseye >/dev/null
# Both ports are built first: the PortMaster zip, which some tests unpack, holds both.
zip=$top/build-portmaster/quillvex.zip
build_name() {
    case "$1" in
        arm64) echo aarch64 ;;
        armhf) echo armhf ;;
        *) echo "handheld-suite: unknown port '$1' (arm64 or armhf)" >&2; exit 2 ;;
    esac
}
# Every build's half of the port, named in each build: any of them packs the zip.
halves=""
for arch in "$@"; do
    halves="$halves${halves:+;}$top/build-sdl2-$(build_name "$arch")/portmaster-port"
done
dirs=""
for arch in "$@"; do
    name=$(build_name "$arch")
    root=$("$top/scripts/arm-sysroot.sh" "$arch" bullseye)
    libs=$("$top/scripts/handheld-libs.sh" "$arch")
    dir=$top/build-sdl2-$name
    # The SDL libraries pkg-config names are looked for again, so that a folder configured
    # before the prefix, or with another, takes the prefix's mixer.
    cmake -U 'pkgcfg_lib_SDL_*' -S "$top" -B "$dir" -DCMAKE_TOOLCHAIN_FILE="$top/cmake/arm-linux.cmake" \
        -DQUILLVEX_DEBIAN_SUITE=bullseye -DQUILLVEX_ARM_ARCH="$arch" -DQUILLVEX_SYSROOT="$root" \
        -DQUILLVEX_ARM_LIBS="$libs" \
        -DQUILLVEX_SDL=2 -DQUILLVEX_NATIVE_BUILD="$native" -DQUILLVEX_PORTMASTER_ZIP="$zip" \
        -DQUILLVEX_PORTMASTER_HALVES="$halves" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build "$dir" -j"$jobs"
    dirs="$dirs $dir"
done
# shellcheck disable=SC2086 # one folder a word
set -- $dirs
cmake --build "$1" --target portmaster-zip
# Each port is tested even if another's tests fail; the suite fails then.
status=0
for dir in $dirs; do
    # shellcheck disable=SC2086 # the options are words
    ctest --test-dir "$dir" --output-on-failure -j"$jobs" --timeout 240 $tests || status=1
done
exit $status
