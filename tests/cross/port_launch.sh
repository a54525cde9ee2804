#!/bin/sh
# Unpacks the PortMaster zip into a card's roms/ports folder, as PortMaster does (which keeps
# no executable bits), and starts its launcher with a stand-in firmware control folder, in
# bash as the firmware would: the launcher must source control.txt and the firmware's mod
# file, start gptokeyb on the game's name for the exit chord, run the platform helper, start
# the game in its folder with its libraries, the firmware's pad mapping and its data folder
# inside the port, log to log.txt, and run pm_finish only once the game has ended. The game
# writes its start-up lines and is ended by SIGNAL: TERM, as a firmware's shutdown does (the
# game ends with status 0), or KILL, as gptokeyb's exit chord does (the launcher goes on to
# pm_finish); or, with SIGNAL PAD, by the player: scripted_pad (preloaded by the test) plays
# the stand-in handheld's buttons, which only the firmware's mapping names, from the title into
# an attempt, out of it and out of the game, and saves what the game shows on the way. Either
# way the port's folder holds only what it held, the log and conf/.
#   port_launch.sh ZIP ARCH SIGNAL SHELL...  (SHELL: the emulator running the ARM root's bash)
set -eu
zip=$1
arch=$2
signal=$3
shift 3
work=$(mktemp -d)
pid=""
game=""
# The game too: the launcher's end would leave it running.
clean_up() {
    for p in $game $pid; do
        kill -KILL "$p" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap clean_up EXIT
who=port_launch
# shellcheck source=../support/bounds.sh
. "$(dirname "$0")/../support/bounds.sh"
fail() {
    bound_fail "$@"
}
[ -f "$zip" ] || fail "no $zip (scripts/handheld-suite.sh packs it)"

mkdir -p "$work/roms/ports" "$work/xdg/PortMaster" "$work/elsewhere"
unzip -q "$zip" -d "$work/roms/ports"
chmod -x "$work/roms/ports/quillvex/quillvex.$arch"
port=$(cd "$work/roms/ports/quillvex" && pwd -P)
files_before=$(cd "$port" && find . | sort)
pm=$work/xdg/PortMaster
record=$work/record
# The stand-in handheld is SDL 2.0.14's virtual joystick of no type, which SDL maps to nothing.
mapping='00000000000000000000000000007600,Handheld stand-in pad,a:b3,b:b0,x:b2,y:b1,back:b6,start:b7,leftshoulder:b4,rightshoulder:b5,dpup:h0.1,dpdown:h0.4,dpleft:h0.8,dpright:h0.2,platform:Linux,'
cat > "$pm/control.txt" <<CONTROL
controlfolder="$pm"
directory="$work/roms"
CFW_NAME=StandIn
DEVICE_ARCH=$arch
ESUDO=""
GPTOKEYB="$pm/gptokeyb -1"
get_controls() {
    sdl_controllerconfig='$mapping'
}
pm_finish() {
    echo finish >> "$record"
}
CONTROL
cat > "$pm/mod_StandIn.txt" <<MOD
pm_platform_helper() {
    echo "helper \$*" >> "$record"
}
MOD
cat > "$pm/gptokeyb" <<GPTOKEYB
#!/bin/sh
echo "gptokeyb \$*" >> "$record"
GPTOKEYB
chmod +x "$pm/gptokeyb"

cd "$work/elsewhere"
mkdir "$work/pictures"
# The dummy display's window never has the focus, without which SDL drops a pad's input.
env -u LD_LIBRARY_PATH SCRIPTED_PAD_PICTURES="$work/pictures" QUILLVEX_FIXED_TIME=37 \
    SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS=1 HOME="$work" XDG_DATA_HOME="$work/xdg" SDL_VIDEODRIVER=dummy \
    SDL_AUDIODRIVER=dummy "$@" "$work/roms/ports/Quillvex.sh" > out 2> err &
pid=$!
lines=$(printf 'Joy inicializado: \nJoyerror: ')
find_game() {
    for dir in /proc/[0-9]*; do
        [ "$(readlink "$dir/cwd" 2>/dev/null)" = "$port" ] || continue
        tr '\0' '\n' < "$dir/cmdline" 2>/dev/null | grep -qx "\\./quillvex\\.$arch" || continue
        game=${dir#/proc/}
        return 0
    done
    return 1
}
started() {
    find_game && [ "$(cat "$port/log.txt" 2>/dev/null)" = "$lines" ]
}
within 60 "game started by the launcher in $port, writing its start-up lines to log.txt" started
environ=$(tr '\0' '\n' < "/proc/$game/environ")
echo "$environ" | grep -qxF "SDL_GAMECONTROLLERCONFIG=$mapping" ||
    fail "the game did not get the firmware's mapping: $(echo "$environ" | grep CONTROLLER || true)"
echo "$environ" | grep -qx "XDG_DATA_HOME=$port/conf\\|XDG_DATA_HOME=/$work/roms/ports/quillvex/conf" ||
    fail "the game's data folder is not the port's: $(echo "$environ" | grep XDG_DATA_HOME || true)"
echo "$environ" | grep -q "^LD_LIBRARY_PATH=.*/ports/quillvex/libs\\.$arch:" ||
    fail "the game's libraries are not first: $(echo "$environ" | grep LD_LIBRARY_PATH || true)"
[ -d "$port/conf" ] || fail "no conf folder in the port"
# Time to load the files and the libraries; a game that missed one would have ended with 1.
sleep 1
grep -q "$port/libs\\.$arch/libSDL2_image-2.0.so.0" "/proc/$game/maps" ||
    fail "the game does not run on the port's libSDL2_image"
! grep -qx finish "$record" || fail "pm_finish ran while the game was running"
if [ "$signal" = PAD ]; then
    wait_within 60 "the launcher, its game played and left by the pad," "$pid"
    pid=""
    game=""
    played=$(cat "$work/pictures/steps.txt" 2>/dev/null || true)
    fail() {
        bound_fail "$*; the pad played: $played"
    }
    for error in "$work"/pictures/*.error; do
        [ ! -f "$error" ] || fail "scripted pad: $(cat "$error")"
    done
    for name in title play quit; do
        [ -s "$work/pictures/$name.bmp" ] || fail "no picture of the $name: the game ended early"
    done
    ! cmp -s "$work/pictures/title.bmp" "$work/pictures/play.bmp" ||
        fail "A on the pad did not start an attempt: the title stayed"
    cmp -s "$work/pictures/title.bmp" "$work/pictures/quit.bmp" ||
        fail "Start on the pad did not quit the level back to the title"
else
    kill -"$signal" "$game"
    wait_within 30 "the launcher, its game sent SIG$signal," "$pid"
    pid=""
    game=""
fi
files_after=$(cd "$port" && find . | sort)
files_expected=$(printf '%s\n' "$files_before" ./conf ./log.txt | sort)
[ "$files_after" = "$files_expected" ] ||
    fail "the port's folder changed: $(echo "$files_after" | grep -vxF "$files_expected")"
# bash tells of a killed game in the log.
expected_log=$lines
[ "$signal" != KILL ] || expected_log="$lines
$(sed -n 3p "$port/log.txt" | grep ' Killed  *"\./quillvex\.\${DEVICE_ARCH}"$' || true)"
[ "$(cat "$port/log.txt")" = "$expected_log" ] || fail "log.txt: '$(cat "$port/log.txt")'"
grep -qx "gptokeyb -1 quillvex\\.$arch" "$record" || fail "no gptokeyb on the game; $(cat "$record")"
grep -qx "helper /*$work/roms/ports/quillvex/quillvex\\.$arch" "$record" ||
    fail "no platform helper on the game; $(cat "$record")"
[ "$(tail -n 1 "$record")" = finish ] || fail "pm_finish did not run last; $(cat "$record")"
[ -x "$port/quillvex.$arch" ] || fail "the launcher left the game without its executable bit"
how="ended by SIG$signal"
[ "$signal" != PAD ] || how="played and left with the pad"
echo "port_launch: quillvex.$arch started by Quillvex.sh from roms/ports, $how, then pm_finish"
