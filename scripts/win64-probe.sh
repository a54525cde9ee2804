#!/bin/sh
# Proves the Windows libraries with tests/win64/probe.c, before the game has an SDL 2 backend:
#   scripts/win64-probe.sh [ASSETS [OUT]]
# ASSETS is a folder with the native build's pictures, font and module (build/run); OUT is
# where the probe is built and run and its screenshot lands (build-win64-probe). The probe is
# built with cmake/win64-mingw.cmake, beside a small C++ program with threads that the build
# and CTest run through the toolchain's emulator; both must need no DLL but Windows' own. The
# probe runs under wine on an X server of its own; it is closed with wine's taskkill, as a
# user's click on the window's close button would, and must end cleanly having played its
# music round the loop.
set -eu
repo=$(cd "$(dirname "$0")/.." && pwd)
assets=$(cd "${1:-$repo/build/run}" && pwd)
out=${2:-$repo/build-win64-probe}
wineprefix=${QUILLVEX_WINEPREFIX:-${XDG_CACHE_HOME:-$HOME/.cache}/quillvex-win64/wine}
host=x86_64-w64-mingw32
# The music starts here, near the end of the module, so that a short run crosses its loop.
start_at=74
# A player may start the music at the beginning of the pattern that holds start_at, up to a
# pattern's length (under 8 s) before it; the probe plays for longer than that and the rest.
pattern=8
play_for=14

PACKAGES="xvfb imagemagick"
# shellcheck disable=SC2086
"$(dirname "$0")/setup.sh" $PACKAGES >&2

who=win64-probe
# shellcheck source=../tests/support/bounds.sh
. "$repo/tests/support/bounds.sh"
fail() {
    bound_fail "$@"
}

prefix=$("$repo/scripts/win64-libs.sh")
mkdir -p "$out"
out=$(cd "$out" && pwd)
cmake -S "$repo/tests/win64" -B "$out/build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$repo/cmake/win64-mingw.cmake" -DQUILLVEX_WIN64_PREFIX="$prefix" \
    -DQUILLVEX_WINEPREFIX="$wineprefix" -DCMAKE_BUILD_TYPE=Release > "$out/configure.log"
cmake --build "$out/build" > "$out/build.log" || fail "the build failed: $out/build.log"
ctest --test-dir "$out/build" > "$out/ctest.log" || fail "the threads test failed: $out/ctest.log"
echo "win64-probe: a C++ program with threads ran under wine from the build and from CTest"
exe="$out/build/probe.exe"

# Windows' own DLLs, in upper case; the C runtime is the old msvcrt or the universal one.
SYSTEM_DLLS="KERNEL32 USER32 GDI32 MSVCRT UCRTBASE WINMM IMM32 OLE32 OLEAUT32 SETUPAPI VERSION
SHELL32 ADVAPI32 DINPUT8 DXGI D3D9 D3D11 OPENGL32 CFGMGR32 HID WS2_32"
for program in "$exe" "$out/build/threads.exe"; do
    dlls=$($host-objdump -p "$program" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr -d '\r')
    echo "win64-probe: $(basename "$program") ($(wc -c < "$program") bytes) needs:" \
        "$(echo "$dlls" | tr '\n' ' ')"
    for dll in $dlls; do
        name=$(echo "${dll%.*}" | tr '[:lower:]' '[:upper:]')
        case "$name" in API-MS-WIN-CRT-*) continue ;; esac
        echo " $SYSTEM_DLLS " | tr '\n' ' ' | grep -q " $name " ||
            fail "$(basename "$program") needs $dll, which Windows does not have"
    done
done

run="$out/run"
rm -rf "$run"
mkdir -p "$run"
for f in floor.png wall.png robot.png ball.png discus-h.png discus-v.png font.ttf repbeat.it; do
    [ -f "$assets/$f" ] || fail "no $f in $assets: build the game natively first"
    cp "$assets/$f" "$run/"
done

# Everything started here is ended by its own process id.
xvfb_pid=""
probe_pid=""
finish() {
    if [ -n "$probe_pid" ]; then kill "$probe_pid" 2>/dev/null || true; fi
    if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
}
trap finish EXIT

# Xvfb picks a free display and writes its number once it is ready.
start_xvfb 24 "$run"
display=$DISPLAY

# wine writes the program's lines with CRLF line ends; the checks read them without.
in_wine() {
    (cd "$run" && env DISPLAY="$display" WINEPREFIX="$wineprefix" WINEDEBUG=-all \
        WINEDLLOVERRIDES="mscoree,mshtml=" SDL_AUDIODRIVER=disk "$@")
}
probe_said() {
    tr -d '\r' < "$run/probe.out"
}

started=$(date +%s)
: > "$run/probe.out"
in_wine /usr/lib/wine/wine64 "$exe" "$start_at" > "$run/probe.out" 2> "$run/probe.err" &
probe_pid=$!
until probe_said | grep -q '^probe: ready$'; do
    kill -0 "$probe_pid" 2>/dev/null || fail "the probe ended early: $(cat "$run/probe.err")"
    [ $(($(date +%s) - started)) -lt 60 ] || fail "the probe showed no window within 60 s"
    sleep 0.2
done
echo "win64-probe: window up $(($(date +%s) - started)) s after the start"
sleep 2
import -display "$display" -window root "$out/shot.png"
sleep $((play_for - 2))

in_wine /usr/lib/wine/wine64 taskkill /IM probe.exe > "$run/taskkill.out" 2>&1 ||
    fail "taskkill failed: $(cat "$run/taskkill.out")"
wait_within 30 "the probe, after wine's taskkill," "$probe_pid"
probe_pid=""
probe_said
[ "$status" -eq 0 ] || fail "the probe ended with status $status: $(cat "$run/probe.err")"
probe_said | grep -q '^probe: quit$' || fail "the probe did not close cleanly"

# The screenshot shows the probe's backdrop, and the pictures and text on it.
backdrop=$(convert "$out/shot.png" -format '%[pixel:p{600,460}]' info:)
colours=$(convert "$out/shot.png" -format '%k' info:)
echo "win64-probe: screenshot $out/shot.png: $colours colours, backdrop $backdrop"
case "$backdrop" in
    "srgb(0,0,96)") ;;
    *) fail "the screenshot does not show the probe's window" ;;
esac
[ "$colours" -ge 50 ] || fail "the screenshot shows too little: $colours colours"

# The music went round the loop: it was still playing after more sound than was left of it
# from where it started; and, where the player tells its position, having played for longer
# than that position shows, it must have started again. It was heard, over the whole run and
# in its last whole second.
n='\([0-9]*\)'
length=$(probe_said | sed -n "s/^probe: music $n\.[0-9]* s long\$/\1/p")
[ -n "$length" ] || fail "the probe did not say how long its music is"
said="music playing \([01]\) at \(-\{0,1\}[0-9]*\)\.[0-9]* s after $n\.[0-9]* s of sound,"
said="$said loudness $n, last second $n"
summary=$(probe_said | sed -n "s/^probe: $said\$/\1 \2 \3 \4 \5/p")
[ -n "$summary" ] || fail "the probe did not say how its music went"
# shellcheck disable=SC2086
set -- $summary
[ "$1" = 1 ] || fail "the music had stopped"
position=$2
played=$3
loudness=$4
last=$5
left=$((length + 1 - start_at + pattern))
[ "$played" -gt "$left" ] || fail "only $played s of sound were mixed, not more than $left s"
if [ "$position" -ge 0 ] && [ "$position" -ge $((played - 1)) ]; then
    fail "the music did not loop (at $position s after $played s)"
fi
if [ "$loudness" -lt 100 ] || [ "$last" -lt 100 ]; then
    fail "the music was too quiet ($loudness, $last)"
fi
echo "win64-probe: passed"
