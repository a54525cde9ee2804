#include "flow/game.h"

#include "flow/pacer.h"
#include "flow/screens.h"
#include "platform/audio.h"

static void enter(Game &g, Screen next, Screen from)
{
    g.screen = next;
    screen_kind(next).enter(g, from);
}

void start_game(Game &g)
{
    Settlement fresh = end_of_game();
    g.level = fresh.level;
    g.lives = fresh.lives;
    g.outcome = fresh.outcome;
    g.held = {};
    g.volume = VOLUME_MAX;
    Screen first = screen_after(g.outcome);
    enter(g, first, first);
}

StepResult game_step(Game &g)
{
    g.sounds.count = 0;
    StepEnd end = screen_kind(g.screen).step(g);
    if (end.next != g.screen)
        enter(g, end.next, g.screen);
    return end.host;
}

void skip_frames(Game &g, int frames)
{
    g.attempt.frames_to_skip = frames;
}

void discount_time(Game &g, uint32_t from, uint32_t now)
{
    g.attempt.clock_start += now - from;
    watch_from(now);
}

void host_wait(Game &g, StepResult r)
{
    switch (r) {
    case STEP_DREW:
        skip_frames(g, pacer_wait());
        break;
    case STEP_PAUSED:
        clock_sleep(PAUSE_SLEEP_MS);
        break;
    case STEP_IDLE:
        if (sleep_is_precise)
            clock_sleep(SCREEN_NAP_MS);
        break;
    case STEP_AGAIN:
    case STEP_SHOWN:
    case STEP_EXIT:
    case STEP_LEAVE:
        break;
    }
}

StepResult run_game(Game &g)
{
    // The first step puts the title up; the sleep is timed only then, so that the title does
    // not wait for it.
    StepResult r = game_step(g);
    measure_sleep();
    for (;; r = game_step(g)) {
        if (r == STEP_EXIT || r == STEP_LEAVE)
            return r;
        host_wait(g, r);
    }
}
