#include "flow/screens.h"

#include <cstdlib>

#include "SDL.h"
#include "flow/play.h"
#include "gfx/display.h"
#include "gfx/text.h"
#include "platform/audio.h"
#include "platform/events.h"
#include "platform/input.h"
#include "sim/rules.h"

static const int SCREEN_PLAY = 1;
static const int SCREEN_LEAVE = 0;
static const int SCREEN_WAIT = -1;
// Between empty polls where sleeping is precise: as long as the pause naps, under a frame.
static const Uint32 SCREEN_NAP_MS = 10;

static void show_banner(int outcome)
{
    SDL_Color color = make_color(MESSAGE_COLOR);
    if (outcome == OUTCOME_TITLE) {
        // The title stands alone; the result banners lie over the attempt's last frame.
        clear_back_buffer();
        copy_dirty_to_screen();
        draw_banner("QUILLVEX", color);
    } else if (outcome == OUTCOME_LIFE_LOST) {
        draw_banner("YOU FAIL IT!", color);
    } else {
        draw_banner("KICKTUSH!", color);
    }
}

static int screen_answer(int outcome, const SDL_Event &event)
{
    if (event.type == SDL_QUIT)
        return SCREEN_LEAVE;
    follow_direction_release(event);
    switch (pressed_control(event)) {
    case CONTROL_VOLUME_UP:
        adjust_volume(VOLUME_UP);
        return SCREEN_WAIT;
    case CONTROL_VOLUME_DOWN:
        adjust_volume(VOLUME_DOWN);
        return SCREEN_WAIT;
    case CONTROL_ACTION:
    case CONTROL_START:
        return SCREEN_PLAY;
    case CONTROL_QUIT:
        return SCREEN_LEAVE;
    case CONTROL_BACK:
        return outcome == OUTCOME_TITLE ? SCREEN_LEAVE : SCREEN_PLAY;
    default:
        return SCREEN_WAIT;
    }
}

int show_message_screen(int outcome)
{
    show_banner(outcome);
    // Events queued since the attempt's last read_input are answered here, not dropped.
    SDL_Event event;
    for (;;) {
        if (!poll_event(&event)) {
            if (sleep_is_precise)
                clock_sleep(SCREEN_NAP_MS);
            continue;
        }
        int answer = screen_answer(outcome, event);
        if (answer != SCREEN_WAIT)
            return answer;
    }
}

struct PauseState {
    int paused;
    int quit;
};

// Every event is looked at, so a resume followed by a quit in one drain still quits.
static void drain_paused(PauseState &state)
{
    SDL_Event event;
    while (poll_event(&event)) {
        if (event.type == SDL_QUIT)
            exit(0);
        // Directions pressed or let go while paused count once play resumes.
        follow_directions(event);
        switch (pressed_control(event)) {
        case CONTROL_ACTION:
            state.paused = 0;
            break;
        case CONTROL_BACK:
        case CONTROL_QUIT:
            state.paused = 0;
            state.quit = 1;
            break;
        default:
            break;
        }
    }
}

int run_pause()
{
    draw_banner("PAUSED", make_color(PAUSE_COLOR));
    PauseState state = {1, 0};
    while (state.paused) {
        clock_sleep(PAUSE_SLEEP_MS);
        drain_paused(state);
    }
    // Wipes the banner; the next tick gets its full 16 ms instead of counting as late.
    flush_full_screen();
    pacer_start();
    return state.quit ? INPUT_QUIT : InputFlags;
}
