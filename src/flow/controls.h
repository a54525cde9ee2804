// What the controls do on each screen: every screen holds a table of rows, a control and the
// deed it does there; a control a screen has no row for does nothing there. The keys and
// buttons behind the controls are the bindings (src/platform/input.cpp), so a new device maps
// onto the same controls without touching a screen.
#pragma once

#include "flow/game_state.h"
#include "platform/input.h"

enum Deed {
    DEED_NONE,
    DEED_VOLUME_UP, // the music volume one step up or down
    DEED_VOLUME_DOWN,
    DEED_SCREENSHOT,  // the screen to a new BMP file
    DEED_FULL_SCREEN, // full screen or a window on the desktop
    DEED_PAUSE,       // play: ask for the pause
    DEED_RESUME,      // the pause: back to play
    DEED_QUIT_LEVEL,  // play and the pause: end the attempt and the game, back to the title
    DEED_PLAY,        // a message screen: start the next attempt
    DEED_LEAVE,       // a message screen: leave the game, back to the handheld's menu
    DEED_EXIT,        // end the program at once
};

struct ControlRow {
    Control control;
    Deed deed;
};

// The deed of the control in rows, DEED_NONE when it has none there.
Deed deed_in(const ControlRow *rows, int count, Control control);
template <int N>
Deed deed_in(const ControlRow (&rows)[N], Control control)
{
    return deed_in(rows, N, control);
}
// Does the deeds every screen does alike (the volume, the screenshot, full screen); false for the
// rest, which the screen's own step does.
bool do_common_deed(Game &g, Deed deed);
