#!/bin/sh
# Installs the Debian packages Quillvex needs to build, run and test, when any is missing.
# Quick when everything is already there: dpkg is asked first, apt only when needed.
set -eu

PACKAGES="build-essential cmake pkg-config libsdl1.2-dev libsdl-image1.2-dev
libsdl-mixer1.2-dev libsdl-ttf2.0-dev libpng-dev zlib1g-dev fonts-bebas-neue
googletest libgtest-dev xvfb xdotool x11-apps openmpt123 clang-format
dpkg-dev lintian desktop-file-utils appstream shellcheck clang libclang-rt-14-dev
crossbuild-essential-armel qemu-user mmdebstrap unzip libsdl2-2.0-0
libbenchmark-dev valgrind ffmpeg sox"

missing=""
for p in $PACKAGES; do
    status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
    case "$status" in
        *"install ok installed"*) ;;
        *) missing="$missing $p" ;;
    esac
done

if [ -n "$missing" ]; then
    if [ "$(id -u)" -eq 0 ]; then SUDO=""; else SUDO="sudo"; fi
    echo "Installing:$missing"
    $SUDO apt-get update -qq
    # shellcheck disable=SC2086
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends $missing
fi
