#!/bin/sh
# Unpacks the handheld bundle and starts its launcher from an unrelated folder with the dummy
# drivers, as the menu would: one folder with the game, its files, the icon and the launcher;
# the launcher runs the game in its own folder; the game writes its two start-up lines and
# ends with status 0 on SIGTERM.
#   bundle_starts.sh ZIP ASSET_NAMES_FILE [SHELL...]
# SHELL (for a cross build: the emulator running the ARM root's shell) runs the launcher;
# without it the launcher is started directly.
set -eu
zip=$1
names=$2
shift 2
work=$(mktemp -d)
pid=""
trap '[ -z "$pid" ] || kill -KILL "$pid" 2>/dev/null || true; rm -rf "$work"' EXIT
who=bundle
# shellcheck source=../support/bounds.sh
. "$(dirname "$0")/../support/bounds.sh"
fail() {
    bound_fail "$@"
}

mkdir "$work/card" "$work/elsewhere"
unzip -q "$zip" -d "$work/card"
[ "$(ls -A "$work/card")" = quillvex ] || fail "the zip holds $(ls -A "$work/card"), not one folder"
bundle=$(cd "$work/card/quillvex" && pwd -P)
expected=$(printf '%s\n' quillvex quillvex.gpe quillvex.png $(cat "$names") | sort)
[ "$(ls -A "$bundle" | sort)" = "$expected" ] || fail "the folder holds: $(ls -A "$bundle")"
for f in quillvex quillvex.gpe; do
    [ -x "$bundle/$f" ] || fail "$f lost its executable bit in the zip"
done
# A PNG signature, then the header's width and height: 32 by 32.
[ "$(head -c 24 "$bundle/quillvex.png" | od -An -tx1 | tr -d ' \n')" = \
    89504e470d0a1a0a0000000d494844520000002000000020 ] || fail "the icon is no 32x32 PNG picture"

cd "$work/elsewhere"
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$@" "$bundle/quillvex.gpe" > out 2> err &
pid=$!
started=""
for _ in $(seq 300); do
    if [ "$(cat out)" = "$(printf 'Joy inicializado: \nJoyerror: ')" ]; then
        started=yes
        break
    fi
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
[ -n "$started" ] || fail "no start-up lines; out: '$(cat out)', err: '$(cat err)'"
# The launcher gave its process to the game, which runs in the bundle's folder.
[ "$(readlink "/proc/$pid/cwd")" = "$bundle" ] ||
    fail "the game runs in $(readlink "/proc/$pid/cwd"), not in its own folder"
# Time to load the files; a game that missed one would have ended with status 1.
sleep 1
kill -TERM "$pid"
wait_within 20 "the game, sent SIGTERM," "$pid"
pid=""
[ "$status" -eq 0 ] || fail "status $status after SIGTERM; err: '$(cat err)'"
[ "$(cat out)" = "$(printf 'Joy inicializado: \nJoyerror: ')" ] || fail "out: '$(cat out)'"
[ ! -s err ] || fail "err: '$(cat err)'"
echo "bundle: $(ls "$bundle" | wc -l) files in one folder, started from another, ended with 0"
