#!/bin/sh
# Copies into DEST the shared libraries the game needs that a handheld's firmware does not
# ship, found by following NEEDED entries through the Debian root, and each one's Debian
# copyright file into LICENCES as LICENSE.<library>.txt. What every firmware has (its C
# library, its own SDL 2, the compiler's runtime, the graphics, sound and device libraries,
# zlib) stays out: a copy of those would fight the firmware's own. LINKED, when given, is a
# folder of the copyright files (NAME.txt) of the libraries linked into the game, which go to
# LICENCES as LICENSE.NAME.txt.
#   bundle_libs.sh READELF ROOT TRIPLET PROGRAM DEST LICENCES [LINKED]
set -eu
readelf=$1
root=$2
triplet=$3
program=$4
dest=$5
licences=$6
linked=${7:-}

firmware_has() {
    case $1 in
        ld-linux*.so.* | libc.so.* | libm.so.* | libdl.so.* | libpthread.so.* | librt.so.* | \
            libresolv.so.* | libSDL2-2.0.so.* | libstdc++.so.* | libgcc_s.so.* | libGL*.so* | \
            libEGL.so.* | libgbm.so.* | libdrm.so.* | libasound.so.* | \
            libpulse*.so.* | libudev.so.* | libz.so.*) return 0 ;;
    esac
    return 1
}

needed() {
    "$readelf" --dynamic --wide "$1" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'
}

locate() {
    for dir in "$root/usr/lib/$triplet" "$root/lib/$triplet" "$root/usr/lib" "$root/lib"; do
        if [ -e "$dir/$1" ]; then
            echo "$dir/$1"
            return 0
        fi
    done
    echo "bundle_libs: $1 is in no library folder of $root" >&2
    return 1
}

# The Debian package of libNAME.so.N is named after it: libname + N (or -N after a digit),
# sometimes with a suffix (libjpeg62-turbo, libvorbis0a).
copyright_of() {
    # The few whose package is named otherwise.
    case $1 in
        libglib-2.0.so.* | libgmodule-2.0.so.* | libgobject-2.0.so.* | libgio-2.0.so.* | \
            libgthread-2.0.so.*) set -- "$1" libglib2.0-0 ;;
        libjack.so.*) set -- "$1" libjack-jackd2-0 ;;
        libbrotli*.so.*) set -- "$1" libbrotli1 ;;
    esac
    if [ $# -gt 1 ]; then
        echo "$root/usr/share/doc/$2/copyright"
        return 0
    fi
    stem=$(echo "$1" | sed 's/\.so\..*//; s/_/-/g' | tr 'A-Z' 'a-z')
    major=$(echo "$1" | sed -n 's/.*\.so\.\([0-9]*\).*/\1/p')
    bare=$(echo "$stem" | sed 's/-\([0-9]\)/\1/')
    for package in "$stem$major" "$stem-$major" "$bare-$major"; do
        [ ! -f "$root/usr/share/doc/$package/copyright" ] || {
            echo "$root/usr/share/doc/$package/copyright"
            return 0
        }
    done
    for file in "$root/usr/share/doc/$stem$major"*/copyright "$root/usr/share/doc/$stem-$major"*/copyright \
        "$root/usr/share/doc/$bare-$major"*/copyright; do
        [ ! -f "$file" ] || {
            echo "$file"
            return 0
        }
    done
    echo "bundle_libs: no Debian copyright file for $1 in $root/usr/share/doc" >&2
    return 1
}

rm -rf "$dest"
mkdir -p "$dest" "$licences"
todo=$(needed "$program")
done_list=" "
while [ -n "$todo" ]; do
    next=""
    for library in $todo; do
        case $done_list in *" $library "*) continue ;; esac
        done_list="$done_list$library "
        firmware_has "$library" && continue
        file=$(locate "$library")
        cp -L "$file" "$dest/$library"
        cp "$(copyright_of "$library")" "$licences/LICENSE.$library.txt"
        next="$next $(needed "$file")"
    done
    todo=$next
done

if [ -n "$linked" ]; then
    found=0
    for file in "$linked"/*.txt; do
        [ -f "$file" ] || continue
        cp "$file" "$licences/LICENSE.$(basename "$file")"
        found=1
    done
    [ "$found" -eq 1 ] || { echo "bundle_libs: no copyright file in $linked" >&2; exit 1; }
fi
