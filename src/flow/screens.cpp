#include "flow/screens.h"

#include <cstdlib>

#include "SDL.h"
#include "flow/play.h"
#include "gfx/display.h"
#include "gfx/text.h"
#include "platform/events.h"
#include "platform/input.h"

static const int SCREEN_PLAY = 1;
static const int SCREEN_LEAVE = 0;
static const int SCREEN_WAIT = -1;

static void show_banner(int outcome)
{
    SDL_Color color = make_color(MESSAGE_COLOR_R, MESSAGE_COLOR_G, MESSAGE_COLOR_B);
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

static int screen_button(int b)
{
    if (b == JOY_VOLUME_UP || b == JOY_VOLUME_DOWN) {
        adjust_volume(b);
        return SCREEN_WAIT;
    }
    if (b == JOY_ACTION)
        return SCREEN_PLAY;
    if (b == JOY_QUIT)
        return SCREEN_LEAVE;
    return SCREEN_WAIT;
}

static int screen_key(int outcome, SDLKey k)
{
    if (outcome == OUTCOME_TITLE && k == SDLK_ESCAPE)
        return SCREEN_LEAVE;
    if (k == SDLK_SPACE || k == SDLK_RETURN || k == SDLK_ESCAPE)
        return SCREEN_PLAY;
    return SCREEN_WAIT;
}

static int screen_event(int outcome, const SDL_Event &event)
{
    switch (event.type) {
    case SDL_QUIT:
        return SCREEN_LEAVE;
    case SDL_JOYBUTTONDOWN:
        return screen_button(event.jbutton.button);
    case SDL_KEYDOWN:
        return screen_key(outcome, event.key.keysym.sym);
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
        if (!poll_event(&event))
            continue;
        int answer = screen_event(outcome, event);
        if (answer != SCREEN_WAIT)
            return answer;
    }
}

void draw_pause_banner()
{
    draw_banner("PAUSED", make_color(PAUSE_COLOR_R, PAUSE_COLOR_G, PAUSE_COLOR_B));
}

// Every event is looked at, so a resume followed by a quit in one drain still quits.
static void drain_paused(int &pause_requested, int &quit_requested)
{
    SDL_Event event;
    while (poll_event(&event)) {
        if (event.type == SDL_QUIT)
            exit(0);
        if (event.type == SDL_JOYBUTTONDOWN) {
            if (event.jbutton.button == JOY_ACTION)
                pause_requested = 0;
            if (event.jbutton.button == JOY_QUIT) {
                quit_requested = 1;
                pause_requested = 0;
            }
        } else if (event.type == SDL_KEYDOWN) {
            if (event.key.keysym.sym == SDLK_ESCAPE) {
                pause_requested = 0;
                quit_requested = 1;
            } else if (event.key.keysym.sym == SDLK_SPACE) {
                pause_requested = 0;
            }
        }
    }
}

void run_pause(int &pause_requested, int &quit_requested)
{
    draw_pause_banner();
    while (pause_requested) {
        clock_sleep(PAUSE_SLEEP_MS);
        drain_paused(pause_requested, quit_requested);
        if (!pause_requested) {
            // Wipes the banner; the next tick gets its full 16 ms instead of counting as late.
            flush_full_screen();
            pacer_start();
        }
    }
}
