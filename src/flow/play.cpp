#include "flow/play.h"

#include "flow/pacer.h"
#include "gfx/display.h"
#include "gfx/render.h"
#include "gfx/text.h"
#include "platform/audio.h"
#include "platform/events.h"
#include "platform/input.h"
#include "sim/levels.h"
#include "sim/tick.h"

void begin_attempt(Game &g)
{
    load_level(g.world, g.level);
    clear_back_buffer();
    print_panel(PANEL_LEFT, "LEVEL %d", g.level);
    draw_lives_panel(g.lives);
    draw_world(g.world);
    pacer_start();
    clear_held_directions();
    g.attempt.clock_start = clock_now();
    watch_from(g.attempt.clock_start);
    g.attempt.stopped_seen = stopped_ms_total();
    g.attempt.seconds_left = CLOCK_SENTINEL;
    g.attempt.frames_to_skip = 0;
    log_attempt_begins();
}

// Within one drain a quit cancels an earlier pause request and blocks later ones.
static void obey_in_play(Game &g, Control control, PlayRequest &request)
{
    switch (control) {
    case CONTROL_VOLUME_UP:
        adjust_volume(VOLUME_UP);
        break;
    case CONTROL_VOLUME_DOWN:
        adjust_volume(VOLUME_DOWN);
        break;
    case CONTROL_SCREENSHOT:
        save_screenshot(g.world.random);
        break;
    case CONTROL_BACK:
    case CONTROL_QUIT:
        request = PLAY_QUIT_LEVEL;
        break;
    case CONTROL_ACTION:
        if (request != PLAY_QUIT_LEVEL)
            request = PLAY_PAUSE;
        break;
    default:
        break;
    }
}

PlayRequest read_input(Game &g)
{
    PlayRequest request = PLAY_ON;
    SDL_Event event;
    while (poll_event(&event)) {
        if (event.type == SDL_QUIT)
            return PLAY_EXIT;
        follow_held_directions(event);
        obey_in_play(g, pressed_control(event), request);
    }
    return request;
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

// Shows the clock when its value changes; the last ten seconds tick aloud.
static void update_clock(Game &g)
{
    Attempt &a = g.attempt;
    int t = seconds_left_after(time_played(a));
    if (t == a.seconds_left)
        return;
    print_panel(PANEL_RIGHT, "%d", t);
    a.seconds_left = t;
    if (t >= 1 && t <= 10)
        start_sound(g, SOUND_TICK);
}

static const char *ending(const Game &g)
{
    if (g.attempt.seconds_left <= 0)
        return "time-out";
    return g.world.player.alive ? "won" : "lost";
}

static TickEnd settle(Game &g, const Settlement &s)
{
    if (s.plays_sound)
        start_sound(g, s.sound);
    g.level = s.level;
    g.lives = s.lives;
    g.outcome = s.outcome;
    return TICK_SETTLED;
}

// The input of the tick is read; the rest of it runs.
static TickEnd run_rest_of_tick(Game &g)
{
    Attempt &a = g.attempt;
    TickSounds sounds = run_tick(g.world, held_directions);
    for (int32_t k = 0; k < sounds.count; ++k)
        start_sound(g, sounds.ids[k]);
    update_clock(g);
    bool drawn = a.frames_to_skip == 0;
    log_tick(drawn);
    if (!drawn) {
        --a.frames_to_skip;
        return TICK_SKIPPED;
    }
    draw_world(g.world);
    return TICK_DRAWN;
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

static TickEnd quit_level(Game &g)
{
    log_attempt_ends("quit");
    return settle(g, end_of_game());
}

TickEnd attempt_tick(Game &g)
{
    Attempt &a = g.attempt;
    const Actor &ball = g.world.player;
    if (!ball.alive || g.world.robot_top == 0 || a.seconds_left <= 0) {
        log_attempt_ends(ending(g));
        return settle(g, settle_attempt(g.level, g.lives, a.seconds_left, ball.alive));
    }
    a.input_start = watched_clock();
    PlayRequest request = read_input(g);
    if (request == PLAY_EXIT)
        return TICK_EXIT;
    if (request == PLAY_PAUSE)
        return TICK_PAUSE;
    leave_input_time_off_the_clock(a);
    if (request == PLAY_QUIT_LEVEL)
        return quit_level(g);
    return run_rest_of_tick(g);
}

TickEnd resume_attempt(Game &g, bool quit)
{
    // Wipes the banner; the next tick gets its full 16 ms instead of counting as late.
    flush_full_screen();
    leave_input_time_off_the_clock(g.attempt);
    pacer_start();
    if (quit)
        return quit_level(g);
    return run_rest_of_tick(g);
}
