#include "flow/screens.h"

#include "gfx/display.h"
#include "gfx/text.h"
#include "platform/audio.h"
#include "platform/events.h"
#include "platform/input.h"

void show_message_banner(const Outcome &outcome)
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

static MessageAnswer screen_answer(const Outcome &outcome, const SDL_Event &event)
{
    if (event.type == SDL_QUIT)
        return ANSWER_LEAVE;
    switch (pressed_control(event)) {
    case CONTROL_VOLUME_UP:
        adjust_volume(VOLUME_UP);
        return ANSWER_WAIT;
    case CONTROL_VOLUME_DOWN:
        adjust_volume(VOLUME_DOWN);
        return ANSWER_WAIT;
    case CONTROL_ACTION:
    case CONTROL_START:
        return ANSWER_PLAY;
    case CONTROL_QUIT:
        return ANSWER_LEAVE;
    case CONTROL_BACK:
        return outcome.kind == OUTCOME_TITLE ? ANSWER_LEAVE : ANSWER_PLAY;
    default:
        return ANSWER_WAIT;
    }
}

MessageAnswer answer_message_screen(const Outcome &outcome)
{
    SDL_Event event;
    while (poll_event(&event)) {
        MessageAnswer answer = screen_answer(outcome, event);
        if (answer != ANSWER_WAIT)
            return answer;
    }
    return ANSWER_WAIT;
}

void show_pause_banner()
{
    draw_banner("PAUSED", make_color(PAUSE_COLOR));
}

PauseAnswer drain_pause()
{
    PauseAnswer answer = PAUSE_GOES_ON;
    SDL_Event event;
    while (poll_event(&event)) {
        if (event.type == SDL_QUIT)
            return PAUSE_EXIT;
        switch (pressed_control(event)) {
        case CONTROL_ACTION:
            if (answer == PAUSE_GOES_ON)
                answer = PAUSE_RESUME;
            break;
        case CONTROL_BACK:
        case CONTROL_QUIT:
            answer = PAUSE_QUIT_LEVEL;
            break;
        default:
            break;
        }
    }
    return answer;
}
