#!/bin/sh
# Makes a Debian root the ARM builds compile, link and run against, once, and reuses it:
#   scripts/arm-sysroot.sh [armel|armhf]        (default armel; prints the root's path)
#   scripts/arm-sysroot.sh arm64|armhf bullseye  (Debian 11's SDL 2, for today's handhelds)
#   scripts/arm-sysroot.sh cross bullseye        (Debian 11's own amd64 cross compilers)
# The ARM -dev packages of the SDL 1.2 family cannot sit beside the native ones, so they are
# only unpacked into a folder of their own (no ARM program runs to make it). Debian 11's roots
# are for handhelds whose firmware has glibc 2.31 or newer and its own SDL 2: its cross
# compilers, GCC 10, link against that glibc, where Debian 12's would ask for 2.34 or newer.
# The Debian 12 root lives in $QUILLVEX_SYSROOT, or each root under
# ${XDG_CACHE_HOME:-$HOME/.cache}/quillvex-sysroot, outside the repository.
set -eu
arch=${1:-armel}
suite=${2:-bookworm}
cache=${XDG_CACHE_HOME:-$HOME/.cache}/quillvex-sysroot
case "$suite:$arch" in
    bookworm:armel | bookworm:armhf)
        root=${QUILLVEX_SYSROOT:-$cache/$arch}
        PACKAGES="libsdl1.2-dev libsdl-image1.2-dev libsdl-mixer1.2-dev libsdl-ttf2.0-dev libpng-dev
zlib1g-dev libgtest-dev libstdc++-12-dev busybox"
        ;;
    bullseye:arm64 | bullseye:armhf)
        root=$cache/$arch-$suite
        PACKAGES="libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libsdl2-ttf-dev libpng-dev
zlib1g-dev libgtest-dev libgmock-dev libmikmod-dev busybox bash"
        ;;
    bullseye:cross)
        root=$cache/$arch-$suite
        PACKAGES="g++-aarch64-linux-gnu g++-arm-linux-gnueabihf"
        ;;
    *)
        echo "arm-sysroot: no '$arch' root of Debian '$suite' (armel or armhf of bookworm;" \
            "arm64, armhf or cross of bullseye)" >&2
        exit 2
        ;;
esac
# Debian's name of the machine the root's programs are for.
case "$arch" in
    cross) debian_arch=amd64 ;;
    *) debian_arch=$arch ;;
esac

# What the root was made from; a different list (or port) makes it again.
want=$(printf '%s\n' "$arch $suite" $PACKAGES)
stamp="$root/.quillvex-sysroot"
if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$want" ]; then
    echo "$root"
    exit 0
fi

# The machine's own Debian mirror, as apt knows it; QUILLVEX_DEBIAN_MIRROR overrides it.
mirror=${QUILLVEX_DEBIAN_MIRROR:-$(apt-get indextargets --format '$(REPO_URI)' \
    'Created-By: Packages' 'Label: Debian' 'Codename: bookworm' 2>/dev/null | head -n1)}
mirror=${mirror:-http://deb.debian.org/debian/}

echo "arm-sysroot: unpacking Debian $suite's $arch packages into $root" >&2
rm -rf "$root"
mkdir -p "$(dirname "$root")"
include=$(echo $PACKAGES | tr ' ' ',')
mmdebstrap --quiet --mode=chrootless --variant=extract --arch="$debian_arch" --include="$include" \
    "$suite" "$root" "deb $mirror $suite main" "deb $mirror $suite-updates main" >&2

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

if [ "$arch" = cross ]; then
    # The C library's linker scripts name its files by their paths on a machine where the
    # package is installed; by name alone the linker finds them beside the script.
    for script in "$root"/usr/*-linux-gnu*/lib/libc.so; do
        sed -i 's#/usr/[a-z0-9_]*-linux-gnu[a-z]*/lib/##g' "$script"
    done
    # The assembler and linker need their own libraries, unpacked beside them: each tool is
    # started through a script that names that folder.
    mkdir -p "$root/quillvex-bin"
    for tool in "$root"/usr/bin/aarch64-linux-gnu-* "$root"/usr/bin/arm-linux-gnueabihf-*; do
        cat > "$root/quillvex-bin/${tool##*/}" <<'TOOL'
#!/bin/sh
root=$(cd "$(dirname "$0")/.." && pwd)
LD_LIBRARY_PATH=$root/usr/lib/x86_64-linux-gnu${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH} \
    exec "$root/usr/bin/${0##*/}" "$@"
TOOL
        chmod +x "$root/quillvex-bin/${tool##*/}"
    done
fi

echo "$want" > "$stamp"
echo "$root"
