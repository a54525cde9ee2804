#include "flow/controls.h"

#include "gfx/display.h"
#include "platform/audio.h"
#include "port/backend.h"

Deed deed_in(const ControlRow *rows, int count, Control control)
{
    for (int k = 0; k < count; ++k)
        if (rows[k].control == control)
            return rows[k].deed;
    return DEED_NONE;
}

bool do_common_deed(Game &g, Deed deed)
{
    switch (deed) {
    case DEED_VOLUME_UP:
        g.volume = adjust_volume(g.volume, VOLUME_UP);
        return true;
    case DEED_VOLUME_DOWN:
        g.volume = adjust_volume(g.volume, VOLUME_DOWN);
        return true;
    case DEED_SCREENSHOT:
        save_screenshot(g.world.random);
        return true;
    case DEED_FULL_SCREEN:
        toggle_full_screen();
        return true;
    default:
        return false;
    }
}
