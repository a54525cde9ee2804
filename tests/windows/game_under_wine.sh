#!/bin/sh
# The Windows game from its zip, under wine on an X server of its own, played with real key
# presses, next to the native game on the SDL 2 backend playing the same script:
#   game_under_wine.sh ZIP NATIVE_RUN_FOLDER WINE-COMMAND...
# (the wine command's words without spaces, as cmake/win64-mingw.cmake makes them).
# The script: the title; Space, F2 and Right held, in one go, so that the screenshot is of
# level 1's first tick, before anything random moves; the pause; resume, Escape to the title,
# Escape to leave. The title screens and the screenshots must be the same pixels and bytes as
# the native game's; the ball must have rolled right, as steered; the pause banner must show;
# leaving must end with status 0. A held key must act once, with the X server repeating it
# after 0.1 s, 50 times a second: F2 gives one screenshot, Space leaves the game paused, and
# Escape in the pause lands on the title, where the game stays. Then closing the window (wine's taskkill, as the close
# button) must end the game with status 0, after the title's music, written by SDL's disk audio
# driver, was heard; and a missing font must end it with status 1 and the native game's message
# on standard error, and in a message box when it has no console.
set -eu
zip=$1
native=$2
shift 2
wine="$*"
work=$(mktemp -d)
xvfb_pid=""
game_pid=""
finish() {
    if [ -n "$game_pid" ]; then kill "$game_pid" 2>/dev/null || true; fi
    if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
    rm -rf "$work"
}
trap finish EXIT
who="game under wine"
# shellcheck source=../support/bounds.sh
. "$(dirname "$0")/../support/bounds.sh"
fail() {
    bound_fail "$@"
}

# Colours of the game's screens: the title's ink, the pause banner's, a pixel only the ball has.
TITLE_INK="srgb(250,16,0)"
PAUSE_INK="srgb(0,168,224)"
BALL_MARK="#FFF9E0"

# start_game NAME FOLDER COMMAND...: the game in its folder, its output in NAME.out/.err,
# waiting for its start-up lines (a minute at most: wine's first start makes its prefix).
# Its sound goes nowhere, or with audio_driver=disk to the file NAME.raw in its folder.
start_game() {
    name=$1
    folder=$2
    shift 2
    (cd "$folder" && SDL_AUDIODRIVER=${audio_driver:-dummy} SDL_DISKAUDIOFILE=$name.raw \
        exec "$@") > "$work/$name.out" 2> "$work/$name.err" &
    game_pid=$!
    started=$(date +%s)
    until tr -d '\r' < "$work/$name.out" | grep -q '^Joyerror: $'; do
        kill -0 "$game_pid" 2>/dev/null || fail "$name ended at start-up: $(cat "$work/$name.err")"
        [ $(($(date +%s) - started)) -lt 60 ] || fail "$name did not start within 60 s"
        sleep 0.1
    done
}
# end_game WHAT: waits at most 30 s for the game to end after WHAT; its exit status in status.
end_game() {
    wait_within 30 "the game, after $1," "$game_pid"
    game_pid=""
}
# close_windows: wine's taskkill asks the game's windows to close, as their close buttons do.
close_windows() {
    # shellcheck disable=SC2086
    (cd "$game" && exec $wine taskkill /IM quillvex.exe) > "$work/taskkill.out" 2>&1 &
    wait_within 30 "wine's taskkill" $!
    [ "$status" = 0 ] || fail "taskkill failed: $(cat "$work/taskkill.out")"
}
dump() {
    import -display "$DISPLAY" -window root "$work/$1.png"
}
colour_count() {
    convert "$work/$1.png" -fill black +opaque "$2" -fill white -opaque "$2" \
        -format '%[fx:int(mean*w*h+0.5)]' info:
}
# The top left corner of the ball's marked pixel in a picture, as "X Y".
ball_at() {
    convert "$1" -fill black +opaque "$BALL_MARK" -fill white -opaque "$BALL_MARK" -trim \
        -format '%X %Y' info: | tr -d '+'
}

# play NAME FOLDER COMMAND...: the whole script; leaves NAME-title.png, NAME-paused.png,
# NAME.bmp (the one screenshot) and NAME.status.
play() {
    name=$1
    folder=$2
    shift 2
    start_xvfb 24 "$work"
    start_game "$name" "$folder" "$@"
    sleep 1.5
    dump "$name-title"
    xdotool key --delay 0 space F2 keydown Right
    sleep 0.8
    xdotool keyup Right key space
    sleep 0.8
    dump "$name-paused"
    xdotool key space
    sleep 0.3
    xdotool key Escape
    sleep 0.5
    xdotool key Escape
    end_game "Escape on the title"
    echo "$status" > "$work/$name.status"
    stop_xvfb
    shots=$(find "$folder" -maxdepth 1 -name '*.bmp')
    [ "$(echo "$shots" | grep -c .)" = 1 ] || fail "$name left $(echo "$shots" | grep -c .) screenshots"
    # Written under a name of its own, then renamed: nothing of the writing is left.
    [ -z "$(find "$folder" -maxdepth 1 -name '*.part')" ] || fail "$name left a screenshot part-written"
    mv "$shots" "$work/$name.bmp"
}

unzip -q "$zip" -d "$work/un zipped"
game="$work/un zipped/quillvex"
[ -f "$game/quillvex.exe" ] || fail "no quillvex/quillvex.exe in $zip"
cp -r "$native" "$work/native"

play wine "$game" "$@" ./quillvex.exe
play native "$work/native" ./quillvex

[ "$(cat "$work/wine.status")" = 0 ] || fail "leaving the title ended with status $(cat "$work/wine.status")"
[ "$(cat "$work/native.status")" = 0 ] || fail "the native game ended with status $(cat "$work/native.status")"
[ "$(colour_count wine-title "$TITLE_INK")" -gt 1000 ] || fail "no title banner"
differ=$(compare -metric AE "$work/wine-title.png" "$work/native-title.png" null: 2>&1 || true)
[ "$differ" = 0 ] || fail "the title differs from the native game's in $differ pixels"
cmp "$work/wine.bmp" "$work/native.bmp" ||
    fail "the F2 screenshot is not the native game's, byte for byte"
echo "game under wine: title and F2 screenshot ($(wc -c < "$work/wine.bmp") bytes) as the native game's"
# Level 1: its panel is the native game's, where nothing random shows.
for side in wine native; do
    convert "$work/$side-paused.png" -crop 92x480+0+0 "$work/$side-panel.png"
done
differ=$(compare -metric AE "$work/wine-panel.png" "$work/native-panel.png" null: 2>&1 || true)
[ "$differ" = 0 ] || fail "the level panel differs from the native game's in $differ pixels"
[ "$(colour_count wine-title "$PAUSE_INK")" = 0 ] || fail "the title shows the pause's ink"
[ "$(colour_count wine-paused "$PAUSE_INK")" -gt 500 ] || fail "no pause banner"
# Steering: the ball starts rolling left; Right, held from the first tick, turns it round.
read -r x0 y0 <<EOF_BALL
$(ball_at "$work/wine.bmp")
EOF_BALL
read -r x1 y1 <<EOF_BALL
$(ball_at "$work/wine-paused.png")
EOF_BALL
if [ "$y1" != "$y0" ] || [ "$x1" -lt $((x0 + 40)) ]; then
    fail "the ball went from $x0,$y0 to $x1,$y1, not right as steered"
fi
echo "game under wine: steered right from $x0,$y0 to $x1,$y1; pause banner shown; status 0"

# Held keys, early in level 1: without a key the ball lives for two seconds whatever the seed.
rm -f "$game"/*.bmp
start_xvfb 24 "$work"
xset r rate 100 50
# shellcheck disable=SC2086
start_game held "$game" $wine ./quillvex.exe
sleep 1.5
dump held-title
xdotool key Return
sleep 0.2
xdotool keydown F2
sleep 0.5
xdotool keyup F2 keydown space
sleep 0.5
xdotool keyup space
sleep 0.3
dump held-paused
xdotool keydown Escape
sleep 0.5
xdotool keyup Escape
sleep 0.5
dump held-back
kill -0 "$game_pid" 2>/dev/null || fail "a held Escape in the pause left the game"
xdotool key Escape
end_game "Escape on the title"
stop_xvfb
shots=$(find "$game" -maxdepth 1 -name '*.bmp' | grep -c . || true)
[ "$shots" = 1 ] || fail "F2 held for 0.5 s left $shots screenshots"
[ "$(colour_count held-paused "$PAUSE_INK")" -gt 500 ] || fail "Space held for 0.5 s left no pause"
differ=$(compare -metric AE "$work/held-back.png" "$work/held-title.png" null: 2>&1 || true)
[ "$differ" = 0 ] || fail "a held Escape in the pause did not land on the title"
rm -f "$game"/*.bmp
echo "game under wine: held keys act once: one screenshot, the pause, the title"

# The window's close button (taskkill sends the same close request) ends the game, status 0.
# The title's music plays meanwhile through the Windows build's own mixer and module player.
rm -f "$game"/*.bmp
start_xvfb 24 "$work"
# shellcheck disable=SC2086
audio_driver=disk start_game close "$game" $wine ./quillvex.exe
sleep 2
close_windows
end_game "wine's taskkill"
[ "$status" = 0 ] || fail "closing the window ended the game with status $status"
echo "game under wine: closing the window ended the game with status 0"
# 16-bit stereo at 22050 frames a second, as the game opens its mixer: at least a second's
# worth, and loud (the root of the mean square) above -40 dBFS; the music sits near -21.
mv "$game/close.raw" "$work/close.raw" || fail "the disk audio driver wrote no close.raw"
od -An -v -td2 -w2 "$work/close.raw" | awk '
    { squares += $1 * $1; n++ }
    END {
        rms = n ? int(sqrt(squares / n)) : 0
        printf "game under wine: the title music: %.2f s of sound, loudness %d\n", n / 44100, rms
        exit !(n >= 44100 && rms >= 328)
    }' || fail "the title's music was not heard"

# A fatal error: status 1 and the native game's line on standard error, without the CR.
rm "$game/font.ttf" "$work/native/font.ttf"
# shellcheck disable=SC2086
(cd "$game" && SDL_AUDIODRIVER=dummy exec $wine ./quillvex.exe) > /dev/null \
    2> "$work/fatal-wine.err" &
wait_within 60 "the game without its font" $!
console_status=$status
(cd "$work/native" && SDL_AUDIODRIVER=dummy exec ./quillvex) > /dev/null \
    2> "$work/fatal-native.err" &
wait_within 30 "the native game without its font" $!

# Started as Explorer starts it (wine's start gives it no standard handles and no console), the
# game shows the message in a box too, smaller than the game's window, until it is answered.
# shellcheck disable=SC2086
(cd "$game" && SDL_AUDIODRIVER=dummy exec $wine start /wait quillvex.exe) > /dev/null 2>&1 &
game_pid=$!
box=""
box_shown() {
    kill -0 "$game_pid" 2>/dev/null || fail "the game ended without a message box"
    for window in $(xdotool search --name '^Quillvex$' 2>/dev/null || true); do
        width=$(xdotool getwindowgeometry "$window" | sed -n 's/^ *Geometry: \([0-9]*\)x.*/\1/p')
        if [ -n "$width" ] && [ "$width" -lt 640 ]; then box=$window; fi
    done
    [ -n "$box" ]
}
within 30 "message box" box_shown
# The box is answered as its close button would: wine's taskkill asks every window to close.
close_windows
end_game "its message box was closed"
stop_xvfb
[ "$status" = 1 ] || fail "after its message box the game ended with status $status"
[ "$console_status" = 1 ] || fail "a missing font ended the game with status $console_status"
tr -d '\r' < "$work/fatal-wine.err" | cmp -s - "$work/fatal-native.err" ||
    fail "the missing font's message is '$(cat "$work/fatal-wine.err")', not '$(cat "$work/fatal-native.err")'"
echo "game under wine: a missing font: status 1, '$(cat "$work/fatal-native.err")'," \
    "in a message box too without a console"
