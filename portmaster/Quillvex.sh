#!/bin/bash
# Quillvex for PortMaster: the game reads the pad itself; gptokeyb only ends it on the exit chord.
# shellcheck disable=SC1090,SC2154 # the firmware's control.txt and mod file define the rest
XDG_DATA_HOME=${XDG_DATA_HOME:-$HOME/.local/share}
if [ -d "/opt/system/Tools/PortMaster/" ]; then
  controlfolder="/opt/system/Tools/PortMaster"
elif [ -d "/opt/tools/PortMaster/" ]; then
  controlfolder="/opt/tools/PortMaster"
elif [ -d "$XDG_DATA_HOME/PortMaster/" ]; then
  controlfolder="$XDG_DATA_HOME/PortMaster"
else
  controlfolder="/roms/ports/PortMaster"
fi

source "$controlfolder/control.txt"
[ -f "$controlfolder/mod_${CFW_NAME}.txt" ] && source "$controlfolder/mod_${CFW_NAME}.txt"
get_controls

GAMEDIR="/$directory/ports/quillvex"
mkdir -p "$GAMEDIR/conf"
cd "$GAMEDIR" || exit 1
exec > >(tee "$GAMEDIR/log.txt") 2>&1

export XDG_DATA_HOME="$GAMEDIR/conf"
export LD_LIBRARY_PATH="$GAMEDIR/libs.${DEVICE_ARCH}:$LD_LIBRARY_PATH"
export SDL_GAMECONTROLLERCONFIG="$sdl_controllerconfig"
$ESUDO chmod +x "$GAMEDIR/quillvex.${DEVICE_ARCH}"

# GPTOKEYB and ESUDO are commands of several words, or none.
$GPTOKEYB "quillvex.${DEVICE_ARCH}" &
pm_platform_helper "$GAMEDIR/quillvex.${DEVICE_ARCH}"
"./quillvex.${DEVICE_ARCH}"
pm_finish
