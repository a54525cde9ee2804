#!/bin/sh
# Plays the pacer-log build for about 30 seconds under a private X server with scripted key
# presses and prints the pacer's record of every attempt:
#   tests/flow/pacer_run.sh BUILD_DIR [SECONDS]
# Needs Xvfb (xvfb) and xdotool (xdotool).
set -eu
build=$(cd "$1" && pwd)
seconds=${2:-30}
run="$build/run"
game="$build/src/quillvex-pacerlog"
[ -x "$game" ] || { echo "no $game: build the quillvex-pacerlog target first" >&2; exit 1; }
folder=$(mktemp -d)
xvfb_pid=""
gpid=""
trap 'kill $gpid $xvfb_pid 2>/dev/null || true; rm -rf "$folder"' EXIT
who=pacer_run
# shellcheck source=../support/bounds.sh
. "$(dirname "$0")/../support/bounds.sh"

# The game's list of files, as the build read it from the game's source.
for f in $(cat "$build/asset-names.txt"); do
    cp "$run/$f" "$folder/"
done

start_xvfb 24 "$folder"
display=$DISPLAY

cd "$folder"
DISPLAY=$display SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy "$game" > out.txt 2> err.txt &
gpid=$!
sleep 1
DISPLAY=$display xdotool key space
# Return does nothing during play and starts the next attempt on a result screen.
end=$(( $(date +%s) + seconds ))
turn=0
while [ "$(date +%s)" -lt "$end" ]; do
    case $((turn % 4)) in
        0) key=Up ;; 1) key=Right ;; 2) key=Down ;; *) key=Left ;;
    esac
    DISPLAY=$display xdotool keydown "$key" sleep 0.4 keyup "$key" key Return
    turn=$((turn + 1))
done
DISPLAY=$display xdotool key Escape
sleep 0.5
DISPLAY=$display xdotool key Escape
wait_within 30 "the game, after Escape on the title," "$gpid"
gpid=""
stop_xvfb
cat err.txt
awk '/^pacer:/ { t += $4; s += $6; l += $9 } END { printf "total: %d ticks, %d frames skipped, %d late\n", t, s, l }' err.txt
