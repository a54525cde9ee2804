#!/bin/sh
# Installs the Debian packages Quillvex needs to build, run and test, when any is missing:
#   scripts/setup.sh [PACKAGE...]
# Quick when everything is already there: dpkg is asked first, apt only when needed.
set -eu

PACKAGES="build-essential cmake pkg-config libsdl1.2-dev libsdl-image1.2-dev
libsdl-mixer1.2-dev libsdl-ttf2.0-dev libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev
libsdl2-ttf-dev libpng-dev zlib1g-dev fonts-bebas-neue
googletest libgtest-dev xvfb xdotool x11-apps openmpt123 clang-format
dpkg-dev lintian desktop-file-utils appstream shellcheck clang libclang-rt-14-dev
crossbuild-essential-armel qemu-user mmdebstrap zip unzip jq libxml2-utils libsdl2-2.0-0
libbenchmark-dev valgrind ffmpeg sox"
# Packages named on the command line (a stage's own, such as the browser port's) are checked
# instead of these.
[ "$#" -eq 0 ] || PACKAGES="$*"

missing=""
for p in $PACKAGES; do
    status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
    case "$status" in
        *"install ok installed"*) ;;
        *) missing="$missing $p" ;;
    esac
done

# Another apt or dpkg (an unattended upgrade, a second setup) may hold the package manager's
# locks: wait up to ten minutes rather than fail at once. DPkg::Lock::Timeout waits for dpkg's
# lock; the package lists' lock, which apt-get update takes, it does not cover, so a refusal
# for a lock held elsewhere is tried again.
apt_get() {
    err=$(mktemp)
    waited=0
    # shellcheck disable=SC2086
    until DEBIAN_FRONTEND=noninteractive $SUDO apt-get -o DPkg::Lock::Timeout=600 "$@" 2>"$err"; do
        if ! grep -q 'Could not get lock' "$err" || [ "$waited" -ge 600 ]; then
            cat "$err" >&2
            rm -f "$err"
            return 1
        fi
        [ "$waited" -gt 0 ] || echo "setup: waiting for the package manager's lock" >&2
        sleep 5
        waited=$((waited + 5))
    done
    cat "$err" >&2
    rm -f "$err"
}

if [ -n "$missing" ]; then
    if [ "$(id -u)" -eq 0 ]; then SUDO=""; else SUDO="sudo"; fi
    echo "Installing:$missing"
    apt_get update -qq
    # shellcheck disable=SC2086
    apt_get install -y -qq --no-install-recommends $missing
fi
