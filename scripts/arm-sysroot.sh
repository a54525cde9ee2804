#!/bin/sh
# Makes the Debian 12 root the ARM build compiles, links and runs against, once, and reuses it:
#   scripts/arm-sysroot.sh [armel|armhf]        (default armel; prints the root's path)
# The ARM -dev packages of the SDL 1.2 family cannot sit beside the native ones, so they are
# only unpacked into a folder of their own (no ARM program runs to make it). It lives outside
# the repository, in $QUILLVEX_SYSROOT or under ${XDG_CACHE_HOME:-$HOME/.cache}.
set -eu
arch=${1:-armel}
case "$arch" in
    armel | armhf) ;;
    *) echo "arm-sysroot: unknown ARM port '$arch' (armel or armhf)" >&2; exit 2 ;;
esac
root=${QUILLVEX_SYSROOT:-${XDG_CACHE_HOME:-$HOME/.cache}/quillvex-sysroot/$arch}

PACKAGES="libsdl1.2-dev libsdl-image1.2-dev libsdl-mixer1.2-dev libsdl-ttf2.0-dev libpng-dev
zlib1g-dev libgtest-dev libstdc++-12-dev busybox"
# What the root was made from; a different list (or port) makes it again.
want=$(printf '%s\n' "$arch bookworm" $PACKAGES)
stamp="$root/.quillvex-sysroot"
if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$want" ]; then
    echo "$root"
    exit 0
fi

# The machine's own Debian mirror, as apt knows it; QUILLVEX_DEBIAN_MIRROR overrides it.
mirror=${QUILLVEX_DEBIAN_MIRROR:-$(apt-get indextargets --format '$(REPO_URI)' \
    'Created-By: Packages' 'Label: Debian' 'Codename: bookworm' 2>/dev/null | head -n1)}
mirror=${mirror:-http://deb.debian.org/debian/}

echo "arm-sysroot: unpacking the $arch libraries into $root" >&2
rm -rf "$root"
mkdir -p "$(dirname "$root")"
include=$(echo $PACKAGES | tr ' ' ',')
mmdebstrap --quiet --mode=chrootless --variant=extract --arch="$arch" --include="$include" bookworm "$root" \
    "deb $mirror bookworm main" "deb $mirror bookworm-updates main" >&2

# Links such as usr/lib/<triplet>/libz.so -> /lib/<triplet>/libz.so.1 point into the host
# machine; relative ones point into the root, or the linker quietly takes a static library.
find "$root" -type l | while IFS= read -r link; do
    target=$(readlink "$link")
    case "$target" in
        /*) ln -sfn "$(realpath -m --relative-to="$(dirname "$link")" "$root$target")" "$link" ;;
    esac
done
if find "$root" -type l -lname '/*' | grep -q .; then
    echo "arm-sysroot: absolute links are left in $root" >&2
    exit 1
fi

echo "$want" > "$stamp"
echo "$root"
