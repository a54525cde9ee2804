#!/bin/sh
# The port's check against broken copies of the zip: each breakage below must make
# port_lint.sh fail and name the fault.
#   port_lint_breaks.sh READELF ZIP
set -eu
readelf=$1
zip=$2
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
[ -f "$zip" ] || { echo "port_lint_breaks: no $zip (scripts/handheld-suite.sh packs it)" >&2; exit 1; }

# A breakage: its name, the words the check must report, the shell command that makes it in
# the unpacked port (run in the folder holding Quillvex.sh and quillvex/).
breakages='crlf-launcher|Quillvex.sh has a carriage return|sed -i "s/\$/\r/" Quillvex.sh
wrong-name|port.json lacks a field|sed -i "s/\"quillvex.zip\"/\"quill.zip\"/" quillvex/port.json
not-json|port.json is no JSON|echo "{" >> quillvex/port.json
bad-genre|port.json lacks a field|sed -i "s/\"arcade\"/\"maze\"/" quillvex/port.json
firmware-sdl|holds libSDL2-2.0.so.0|cp quillvex/libs.aarch64/libSDL2_ttf-2.0.so.0 quillvex/libs.aarch64/libSDL2-2.0.so.0
no-licence|no licence for libs.armhf/libpng16.so.16|rm quillvex/licenses/LICENSE.libpng16.so.16.txt
no-linked-licence|no licence for the linked-in libsdl2-mixer|rm quillvex/licenses/LICENSE.libsdl2-mixer.txt
shared-mixer|holds libSDL2_mixer-2.0.so.0, which the game links in|cp quillvex/libs.armhf/libSDL2_ttf-2.0.so.0 quillvex/libs.armhf/libSDL2_mixer-2.0.so.0
small-screenshot|no 640x480 PNG|cp quillvex/ball.png quillvex/screenshot.png
bad-xml|not well formed|sed -i "s|</gameList>||" quillvex/gameinfo.xml
swapped-binary|quillvex.armhf is not an ELF32 ARM|cp quillvex/quillvex.aarch64 quillvex/quillvex.armhf
no-readme|no quillvex/quillvex.md|rm quillvex/quillvex.md
nested-licences|unexpected folder ./licenses/sdl|mkdir quillvex/licenses/sdl
upper-case-folder|not the launcher and quillvex/|mv quillvex Quillvex'
echo "$breakages" | while IFS='|' read -r name message command; do
    rm -rf "$work/port" "$work/$name.zip" "$work/quillvex.zip"
    mkdir "$work/port"
    unzip -q "$zip" -d "$work/port"
    (cd "$work/port" && sh -c "$command")
    (cd "$work/port" && zip -q -r -X "$work/quillvex.zip" .)
    if sh "$here/port_lint.sh" "$readelf" "$work/quillvex.zip" >"$work/out" 2>&1; then
        echo "port_lint_breaks: $name: the check passed a broken port" >&2
        exit 1
    fi
    grep -qF "$message" "$work/out" ||
        { echo "port_lint_breaks: $name: no '$message' in: $(cat "$work/out")" >&2; exit 1; }
done
sh "$here/port_lint.sh" "$readelf" "$zip" >/dev/null
echo "port_lint_breaks: $(echo "$breakages" | wc -l) broken ports refused, the whole one passed"
