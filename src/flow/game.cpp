#include "flow/game.h"

#include "flow/pacer.h"
#include "flow/play.h"
#include "flow/screens.h"

// The banner waits for the screen's first step, so a host sees the attempt's last frame whole
// between the two; no wait comes between them.
static void enter_message_screen(Game &g)
{
    g.screen = g.outcome.kind == OUTCOME_TITLE ? SCREEN_TITLE : SCREEN_RESULT;
    g.banner_due = true;
}

void start_game(Game &g)
{
    Settlement fresh = end_of_game();
    g.level = fresh.level;
    g.lives = fresh.lives;
    g.outcome = fresh.outcome;
    enter_message_screen(g);
}

static StepResult after_tick(Game &g, TickEnd end)
{
    switch (end) {
    case TICK_DRAWN:
        return STEP_DREW;
    case TICK_SKIPPED:
        return STEP_AGAIN;
    case TICK_PAUSE:
        g.screen = SCREEN_PAUSE;
        show_pause_banner();
        return STEP_PAUSED;
    case TICK_EXIT:
        return STEP_EXIT;
    case TICK_SETTLED:
        enter_message_screen(g);
        return STEP_AGAIN;
    }
    return STEP_AGAIN;
}

static StepResult message_step(Game &g)
{
    if (g.banner_due) {
        show_message_banner(g.outcome);
        g.banner_due = false;
    }
    switch (answer_message_screen(g.outcome)) {
    case ANSWER_PLAY:
        g.screen = SCREEN_ATTEMPT;
        begin_attempt(g);
        return STEP_AGAIN;
    case ANSWER_LEAVE:
        return STEP_LEAVE;
    case ANSWER_WAIT:
        break;
    }
    return STEP_IDLE;
}

static StepResult pause_step(Game &g)
{
    PauseAnswer answer = drain_pause();
    switch (answer) {
    case PAUSE_GOES_ON:
        return STEP_PAUSED;
    case PAUSE_EXIT:
        return STEP_EXIT;
    case PAUSE_RESUME:
    case PAUSE_QUIT_LEVEL:
        break;
    }
    g.screen = SCREEN_ATTEMPT;
    return after_tick(g, resume_attempt(g, answer == PAUSE_QUIT_LEVEL));
}

StepResult game_step(Game &g)
{
    g.sounds.count = 0;
    switch (g.screen) {
    case SCREEN_TITLE:
    case SCREEN_RESULT:
        return message_step(g);
    case SCREEN_ATTEMPT:
        return after_tick(g, attempt_tick(g));
    case SCREEN_PAUSE:
        return pause_step(g);
    }
    return STEP_AGAIN;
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
    case STEP_EXIT:
    case STEP_LEAVE:
        break;
    }
}

StepResult run_game(Game &g)
{
    for (;;) {
        StepResult r = game_step(g);
        if (r == STEP_EXIT || r == STEP_LEAVE)
            return r;
        host_wait(g, r);
    }
}
