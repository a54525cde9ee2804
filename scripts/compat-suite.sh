#!/bin/sh
# Runs the whole native suite again on SDL 1.2's API over SDL 2 (libsdl1.2-compat, what newer
# distributions ship as their only SDL 1.2), unpacked beside the build and not installed:
#   scripts/compat-suite.sh [BUILD_DIR]     (default build; built first if needed)
# The unpacked library lives in $QUILLVEX_SDL12_COMPAT or under ${XDG_CACHE_HOME:-$HOME/.cache}.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build}
jobs=$(nproc)
compat=${QUILLVEX_SDL12_COMPAT:-${XDG_CACHE_HOME:-$HOME/.cache}/quillvex-sdl12-compat}
libdir="$compat/usr/lib/$(gcc -print-multiarch)/sdl12-compat"

if ! [ -e "$libdir/libSDL-1.2.so.0" ]; then
    echo "compat-suite: unpacking libsdl1.2-compat into $compat"
    rm -rf "$compat"
    mkdir -p "$compat/deb"
    # As root, apt would otherwise hand the download to its own user, who cannot write here.
    sandbox=""
    [ "$(id -u)" -ne 0 ] || sandbox="-o APT::Sandbox::User=root"
    # shellcheck disable=SC2086
    (cd "$compat/deb" && apt-get download -qq $sandbox libsdl1.2-compat)
    dpkg -x "$compat"/deb/libsdl1.2-compat_*.deb "$compat"
fi
[ -e "$libdir/libSDL-1.2.so.0" ] || { echo "compat-suite: no libSDL-1.2.so.0 in $libdir" >&2; exit 1; }

cmake -S "$top" -B "$build" >/dev/null
cmake --build "$build" -j"$jobs"

# The game and the SDL_image, SDL_mixer and SDL_ttf it links must all reach the compat library.
export LD_LIBRARY_PATH="$libdir${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}"
resolved=$(ldd "$build/run/quillvex" | awk '$1 == "libSDL-1.2.so.0" { print $3 }')
if [ "$resolved" != "$libdir/libSDL-1.2.so.0" ]; then
    echo "compat-suite: the game links $resolved, not the compat library" >&2
    exit 1
fi
echo "compat-suite: libSDL-1.2.so.0 is $(readlink -f "$resolved")"

# Tests of what SDL 1.2 itself does, where SDL 1.2 over SDL 2 does otherwise and the game still
# does the right thing: the disk audio driver's file and SDL 1.2's mixing, to the last bit; an
# unknown audio driver, which SDL 2 refuses at SDL_Init (status 1 and SDL's message) and SDL 1.2
# only at the mixer; a 3-channel sound, which SDL 2 converts and SDL 1.2 refuses; and the dummy
# display's 8-bit screen, whose screenshot's size the full-disk test counts (SDL 2's is 24-bit);
# and SDL 1.2's own converter and WAV reader against the game's WAV check: SDL 2 converts up to
# eight channels only, reads a chunk before the format that SDL 1.2 refuses, words its refusals
# its own way and plans its conversions otherwise.
sdl12_only='^(GameMix\.RecordsWhatTheDriverWrites|GameMix\.IsTheMusicPlusEachEffectAtItsFrame'
sdl12_only="$sdl12_only|Cases/StartupFailures\.EndThroughFatalWithStatusOne/NoSoundDevice"
sdl12_only="$sdl12_only|Cases/StartupFailures\.EndThroughFatalWithStatusOne/SoundTheMixerCannotConvert"
sdl12_only="$sdl12_only|WavConversion\.CountsTheStepsSdlPlans"
sdl12_only="$sdl12_only|RealMixer\.PlaysOrRefusesInItsOwnWordsWhatTheCheckHandsOver"
sdl12_only="$sdl12_only|SoundFiles/BallSound\.PlaysOrEndsWithItsReason/"
sdl12_only="$sdl12_only(NineChannels|SixteenChannels|NotWave|UnknownEncoding|JunkBeforeTheFormat)"
# A parameterised test's name goes on after a space with its parameter.
sdl12_only="$sdl12_only|FullDisk\.WithRoomTheScreenshotIsWrittenWhole)( |\$)"
left_out=$(ctest --test-dir "$build" -N -R "$sdl12_only" | grep -c 'Test *#' || true)
if [ "$left_out" -ne 12 ]; then
    echo "compat-suite: the list of SDL 1.2's own tests names $left_out tests, not 12" >&2
    exit 1
fi
echo "compat-suite: all but $left_out tests of what SDL 1.2 itself does"
ctest --test-dir "$build" --output-on-failure -j"$jobs" --timeout 240 -E "$sdl12_only"
