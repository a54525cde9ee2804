#!/bin/sh
# The Windows zip holds one folder, quillvex/, with exactly the game, its thirteen files, the
# README and the licences (each library linked in and the font); the game needs no DLL but
# Windows' own:
#   zip_contents.sh ZIP ASSET_NAMES OBJDUMP
set -eu
zip=$1
names=$2
objdump=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
    echo "zip contents: $*" >&2
    exit 1
}

{
    echo quillvex/
    echo quillvex/quillvex.exe
    echo quillvex/README.txt
    echo quillvex/licences/
    sed 's#^#quillvex/#' "$names"
    for licence in freetype libmodplug libpng1.6 libsdl2 libsdl2-image libsdl2-mixer libsdl2-ttf \
        zlib gcc-runtime GPL-3 mingw-w64-runtime font-bebas-neue; do
        echo "quillvex/licences/$licence.txt"
    done
} | sort > "$work/expected"
unzip -Z1 "$zip" | sort > "$work/listed"
if ! cmp -s "$work/expected" "$work/listed"; then
    diff "$work/expected" "$work/listed" >&2 || true
    fail "$zip does not hold what it should (- missing, + extra)"
fi

unzip -q "$zip" -d "$work"
while read -r f; do
    [ -s "$work/quillvex/$f" ] || fail "$f is empty"
done < "$names"
awk '!/\r$/ { bare = 1 } END { exit bare }' "$work/quillvex/README.txt" ||
    fail "README.txt has lines without Windows' line endings"
grep -q 'SIL OPEN FONT LICENSE' "$work/quillvex/licences/font-bebas-neue.txt" ||
    fail "the font's licence is not its own"

# Windows' own DLLs, in upper case.
SYSTEM_DLLS=" KERNEL32 USER32 GDI32 MSVCRT WINMM IMM32 OLE32 OLEAUT32 SETUPAPI VERSION SHELL32
ADVAPI32 "
dlls=$("$objdump" -p "$work/quillvex/quillvex.exe" | sed -n 's/^[[:space:]]*DLL Name: //p' |
    tr -d '\r')
[ -n "$dlls" ] || fail "objdump lists no DLL at all"
for dll in $dlls; do
    name=$(echo "${dll%.*}" | tr '[:lower:]' '[:upper:]')
    echo "$SYSTEM_DLLS" | tr '\n' ' ' | grep -q " $name " ||
        fail "quillvex.exe needs $dll, which Windows does not have"
done
echo "zip contents: $(wc -c < "$zip") bytes; quillvex.exe needs only $(echo "$dlls" | tr '\n' ' ')"
