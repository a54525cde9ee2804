#include "flow/play.h"

#include "flow/controls.h"
#include "flow/pacer.h"
#include "gfx/display.h"
#include "gfx/render.h"
#include "gfx/text.h"
#include "platform/audio.h"
#include "platform/events.h"
#include "platform/input.h"
#include "sim/sim.h"

void draw_attempt_screen(Game &g)
{
    clear_back_buffer();
    print_panel(PANEL_LEFT, "LEVEL %d", g.level);
    draw_lives_panel(g.lives);
    draw_world(g.world);
}

void start_attempt_clock(Attempt &a)
{
    a.clock_start = clock_now();
    watch_from(a.clock_start);
    a.stopped_seen = stopped_ms_total();
    a.seconds_left = CLOCK_SENTINEL;
    a.frames_to_skip = 0;
}

void begin_attempt(Game &g)
{
    load_level(g.world, g.level);
    draw_attempt_screen(g);
    pacer_start();
    g.held.directions = 0;
    start_attempt_clock(g.attempt);
    log_attempt_begins();
}

// clang-format off
static const ControlRow PLAY_CONTROLS[] = {
    {CONTROL_ACTION, DEED_PAUSE},
    {CONTROL_BACK, DEED_QUIT_LEVEL},
    {CONTROL_QUIT, DEED_QUIT_LEVEL},
    {CONTROL_CLOSE, DEED_EXIT},
    {CONTROL_VOLUME_UP, DEED_VOLUME_UP},
    {CONTROL_VOLUME_DOWN, DEED_VOLUME_DOWN},
    {CONTROL_SCREENSHOT, DEED_SCREENSHOT},
    {CONTROL_FULL_SCREEN, DEED_FULL_SCREEN},
    {CONTROL_FOCUS_LOST, DEED_PAUSE},
};
// clang-format on

void enter_attempt(Game &g, Screen from)
{
    // Back from the pause, the attempt goes on where it stopped (resume_attempt).
    if (from != SCREEN_PAUSE)
        begin_attempt(g);
}

// Within one drain a quit cancels an earlier pause request and blocks later ones; the quit
// event ends the drain at once.
PlayInput read_input(Game &g)
{
    PlayInput input = {PLAY_ON, g.held.directions};
    SDL_Event event;
    while (poll_event(&event)) {
        Deed deed = deed_in(PLAY_CONTROLS, pressed_control(event));
        if (deed == DEED_EXIT) {
            input.request = PLAY_EXIT;
            return input;
        }
        input.held = follow_held_directions(g.held, event);
        if (deed == DEED_QUIT_LEVEL)
            input.request = PLAY_QUIT_LEVEL;
        else if (deed == DEED_PAUSE && input.request != PLAY_QUIT_LEVEL)
            input.request = PLAY_PAUSE;
        else
            do_common_deed(g, deed);
    }
    return input;
}

// Every sound of the game reaches the mixer here, and is recorded for the step's report.
static void start_sound(Game &g, SoundId id)
{
    g.sounds.ids[g.sounds.count++] = id;
    play_sound(id);
}

// The time the attempt has been played: since clock_start, less the stopped time noted since
// the last reading, which is left off here, before the clock can show it.
static uint32_t time_played(Attempt &a)
{
    uint32_t now = watched_clock();
    a.clock_start += stopped_ms_total() - a.stopped_seen;
    a.stopped_seen = stopped_ms_total();
    return now - a.clock_start;
}

void update_clock(Game &g)
{
    Attempt &a = g.attempt;
    int t = seconds_left_after(time_played(a));
    if (t == a.seconds_left)
        return;
    print_panel(PANEL_RIGHT, "%d", t);
    a.seconds_left = t;
    if (t >= 1 && t <= COUNTDOWN_SECONDS)
        start_sound(g, SOUND_TICK);
}

static const char *ending(const Game &g)
{
    if (g.attempt.seconds_left <= 0)
        return "time-out";
    return g.world.player.alive ? "won" : "lost";
}

static StepEnd settle(Game &g, const Settlement &s)
{
    if (s.plays_sound)
        start_sound(g, s.sound);
    g.level = s.level;
    g.lives = s.lives;
    g.outcome = s.outcome;
    return {STEP_AGAIN, screen_after(g.outcome)};
}

StepEnd run_play_tick(Game &g, HeldDirections held)
{
    Attempt &a = g.attempt;
    TickSounds sounds = run_tick(g.world, held);
    for (int32_t k = 0; k < sounds.count; ++k)
        start_sound(g, sounds.ids[k]);
    update_clock(g);
    bool drawn = a.frames_to_skip == 0;
    log_tick(drawn);
    if (!drawn) {
        --a.frames_to_skip;
        return {STEP_AGAIN, SCREEN_ATTEMPT};
    }
    draw_world(g.world);
    return {STEP_DREW, SCREEN_ATTEMPT};
}

// Reading input (and the pause it may start) does not count against the clock. A drain long
// enough to be stopped time (a screenshot to a slow card, a debugger's stop) is left off as
// that instead, so it is left off once and makes up no ticks.
static void leave_input_time_off_the_clock(Attempt &a)
{
    uint32_t stopped_before = stopped_ms_total();
    uint32_t now = watched_clock();
    if (stopped_ms_total() == stopped_before)
        a.clock_start += now - a.input_start;
}

static StepEnd quit_level(Game &g)
{
    log_attempt_ends("quit");
    return settle(g, end_of_game());
}

// One tick: settles the attempt if it is over, else reads input and runs the tick.
StepEnd attempt_step(Game &g)
{
    Attempt &a = g.attempt;
    const Actor &ball = g.world.player;
    if (!ball.alive || g.world.robot_top == 0 || a.seconds_left <= 0) {
        log_attempt_ends(ending(g));
        return settle(g, settle_attempt(g.level, g.lives, a.seconds_left, ball.alive));
    }
    a.input_start = watched_clock();
    PlayInput input = read_input(g);
    if (input.request == PLAY_EXIT)
        return {STEP_EXIT, SCREEN_ATTEMPT};
    if (input.request == PLAY_PAUSE)
        return {STEP_PAUSED, SCREEN_PAUSE};
    leave_input_time_off_the_clock(a);
    if (input.request == PLAY_QUIT_LEVEL)
        return quit_level(g);
    return run_play_tick(g, input.held);
}

StepEnd resume_attempt(Game &g, bool quit)
{
    // Wipes the banner; the next tick gets its full 16 ms instead of counting as late.
    flush_full_screen();
    leave_input_time_off_the_clock(g.attempt);
    pacer_start();
    if (quit)
        return quit_level(g);
    return run_play_tick(g, g.held.directions);
}
