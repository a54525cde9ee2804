// The title and the result of an attempt: a banner, then the first press that answers it.
#include "flow/controls.h"
#include "flow/screens.h"
#include "gfx/display.h"
#include "gfx/text.h"
#include "platform/events.h"

// clang-format off
static const ControlRow TITLE_CONTROLS[] = {
    {CONTROL_ACTION, DEED_PLAY},
    {CONTROL_START, DEED_PLAY},
    {CONTROL_BACK, DEED_LEAVE},
    {CONTROL_QUIT, DEED_LEAVE},
    {CONTROL_CLOSE, DEED_LEAVE},
    {CONTROL_VOLUME_UP, DEED_VOLUME_UP},
    {CONTROL_VOLUME_DOWN, DEED_VOLUME_DOWN},
    {CONTROL_FULL_SCREEN, DEED_FULL_SCREEN},
};
// clang-format on

// After a lost life or a won level, Escape goes on as Space does; only the title leaves on it.
// clang-format off
static const ControlRow RESULT_CONTROLS[] = {
    {CONTROL_ACTION, DEED_PLAY},
    {CONTROL_START, DEED_PLAY},
    {CONTROL_BACK, DEED_PLAY},
    {CONTROL_QUIT, DEED_LEAVE},
    {CONTROL_CLOSE, DEED_LEAVE},
    {CONTROL_VOLUME_UP, DEED_VOLUME_UP},
    {CONTROL_VOLUME_DOWN, DEED_VOLUME_DOWN},
    {CONTROL_FULL_SCREEN, DEED_FULL_SCREEN},
};
// clang-format on

Screen screen_after(const Outcome &outcome)
{
    return outcome.kind == OUTCOME_TITLE ? SCREEN_TITLE : SCREEN_RESULT;
}

// The banner waits for the screen's first step, so a host sees the attempt's last frame whole
// between the two.
void enter_message_screen(Game &g, Screen)
{
    g.banner_due = true;
}

static void show_message_banner(const Outcome &outcome)
{
    SDL_Color color = make_color(MESSAGE_COLOR);
    switch (outcome.kind) {
    case OUTCOME_TITLE:
        // The title stands alone; the result banners lie over the attempt's last frame.
        clear_back_buffer();
        copy_dirty_to_screen();
        draw_banner("QUILLVEX", color);
        break;
    case OUTCOME_LIFE_LOST:
        draw_banner("YOU FAIL IT!", color);
        break;
    case OUTCOME_WON:
        draw_banner("KICKTUSH!", color);
        break;
    }
}

// Takes the waiting events one at a time up to the first that answers the screen; the rest
// stay queued for the next screen. Neither presses nor releases touch the held keys.
template <int N>
static StepEnd message_step(Game &g, const ControlRow (&rows)[N])
{
    bool shown = g.banner_due;
    if (shown) {
        show_message_banner(g.outcome);
        g.banner_due = false;
    }
    SDL_Event event;
    while (poll_event(&event)) {
        Deed deed = deed_in(rows, pressed_control(event));
        if (deed == DEED_PLAY)
            return {shown ? STEP_SHOWN : STEP_AGAIN, SCREEN_ATTEMPT};
        if (deed == DEED_LEAVE)
            return {STEP_LEAVE, g.screen};
        do_common_deed(g, deed);
    }
    return {STEP_IDLE, g.screen};
}

StepEnd title_step(Game &g)
{
    return message_step(g, TITLE_CONTROLS);
}

StepEnd result_step(Game &g)
{
    return message_step(g, RESULT_CONTROLS);
}
