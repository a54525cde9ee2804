// The pause: "PAUSED" over the frozen attempt until the player resumes or quits the level.
#include "flow/controls.h"
#include "flow/play.h"
#include "flow/screens.h"
#include "gfx/display.h"
#include "gfx/text.h"
#include "platform/events.h"

// clang-format off
static const ControlRow PAUSE_CONTROLS[] = {
    {CONTROL_ACTION, DEED_RESUME},
    {CONTROL_BACK, DEED_QUIT_LEVEL},
    {CONTROL_QUIT, DEED_QUIT_LEVEL},
    {CONTROL_CLOSE, DEED_EXIT},
    {CONTROL_FULL_SCREEN, DEED_FULL_SCREEN},
};
// clang-format on

// Straight on the display, so the end of the pause wipes it by showing the back buffer.
void enter_pause(Game &, Screen)
{
    draw_banner("PAUSED", make_color(PAUSE_COLOR));
}

// Takes every waiting event, so a resume followed by a quit in one drain still quits. Nothing
// but resuming, quitting and switching full screen happens in the pause: the held keys stay as
// they were, and only the pause's own key resumes (not the focus coming back).
StepEnd pause_step(Game &g)
{
    Deed answer = DEED_NONE;
    SDL_Event event;
    while (poll_event(&event)) {
        Deed deed = deed_in(PAUSE_CONTROLS, pressed_control(event));
        if (deed == DEED_EXIT)
            return {STEP_EXIT, SCREEN_PAUSE};
        if (deed == DEED_QUIT_LEVEL || (deed == DEED_RESUME && answer == DEED_NONE))
            answer = deed;
        else
            do_common_deed(g, deed);
    }
    if (answer == DEED_NONE)
        return {STEP_PAUSED, SCREEN_PAUSE};
    return resume_attempt(g, answer == DEED_QUIT_LEVEL);
}
