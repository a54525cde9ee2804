#!/bin/sh
# A handheld's firmware has a C library as old as FLOOR, its own SDL and no C++ runtime of the
# game's: the program must ask for no glibc version newer than FLOOR, nothing of libstdc++ or
# libgcc_s, and each library NEEDED names, which it takes from the firmware.
#   glibc_floor.sh READELF FLOOR PROGRAM NEEDED...
set -eu
readelf=$1
floor=$2
program=$3
shift 3
status=0
fail() {
    echo "glibc_floor: $program: $*" >&2
    status=1
}

versions=$("$readelf" --version-info --wide "$program" | sed -n 's/.* Name: \([A-Z_]*_[0-9.]*\) .*/\1/p' | sort -u)
glibc=$(echo "$versions" | sed -n 's/^GLIBC_//p' | sort -V)
[ -n "$glibc" ] || fail "asks for no glibc version at all (not a dynamically linked program?)"
highest=$(echo "$glibc" | tail -n 1)
echo "glibc_floor: $program asks for glibc $highest at most (the firmware has $floor)"
for version in $glibc; do
    if [ "$(printf '%s\n' "$floor" "$version" | sort -V | tail -n 1)" != "$floor" ]; then
        fail "asks for GLIBC_$version, newer than the firmware's $floor:"
        "$readelf" --dyn-syms --wide "$program" | grep "@GLIBC_$version " >&2 || true
    fi
done
for version in $versions; do
    case $version in
        GLIBCXX_* | CXXABI_* | GCC_*) fail "asks for $version of the compiler's runtime, which the firmware lacks" ;;
    esac
done

needed=$("$readelf" --dynamic --wide "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
for library in $needed; do
    case $library in
        libstdc++.so.* | libgcc_s.so.*) fail "needs $library, which the firmware lacks" ;;
    esac
done
for library in "$@"; do
    echo "$needed" | grep -qxF "$library" || fail "does not take $library from the firmware"
done
exit $status
