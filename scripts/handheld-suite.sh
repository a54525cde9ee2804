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
dirs=""
stages=""
for arch in "$@"; do
    case "$arch" in
        arm64) name=aarch64 ;;
        armhf) name=armhf ;;
        *) echo "handheld-suite: unknown port '$arch' (arm64 or armhf)" >&2; exit 2 ;;
    esac
    root=$("$top/scripts/arm-sysroot.sh" "$arch" bullseye)
    libs=$("$top/scripts/handheld-libs.sh" "$arch")
    dir=$top/build-sdl2-$name
    # The SDL libraries pkg-config names are looked for again, so that a folder configured
    # before the prefix, or with another, takes the prefix's mixer.
    cmake -U 'pkgcfg_lib_SDL_*' -S "$top" -B "$dir" -DCMAKE_TOOLCHAIN_FILE="$top/cmake/arm-linux.cmake" \
        -DQUILLVEX_DEBIAN_SUITE=bullseye -DQUILLVEX_ARM_ARCH="$arch" -DQUILLVEX_SYSROOT="$root" \
        -DQUILLVEX_ARM_LIBS="$libs" \
        -DQUILLVEX_SDL=2 -DQUILLVEX_NATIVE_BUILD="$native" -DQUILLVEX_PORTMASTER_ZIP="$zip" \
        -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build "$dir" -j"$jobs"
    dirs="$dirs $dir"
    stages="$stages $dir/portmaster-port"
done
mkdir -p "$(dirname "$zip")"
# shellcheck disable=SC2086 # one folder a word
"$top/scripts/portmaster-zip.sh" "$zip" $stages
# Each port is tested even if another's tests fail; the suite fails then.
status=0
for dir in $dirs; do
    # shellcheck disable=SC2086 # the options are words
    ctest --test-dir "$dir" --output-on-failure -j"$jobs" --timeout 240 $tests || status=1
done
exit $status
