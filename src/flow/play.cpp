#include "flow/play.h"

#include <cstdio>

#include "SDL.h"

#include "base/sound.h"
#include "flow/screens.h"
#include "gfx/display.h"
#include "gfx/render.h"
#include "gfx/text.h"
#include "platform/input.h"
#include "sim/levels.h"
#include "sim/rules.h"
#include "sim/tick.h"
#include "sim/world.h"

int level = START_LEVEL;
int lives = START_LIVES;

Uint32 (*clock_now)() = SDL_GetTicks;
void (*clock_sleep)(Uint32 ms) = SDL_Delay;
int sleep_is_precise;

static const int SLEEP_PROBES = 4;

void measure_sleep()
{
    Uint32 start = clock_now();
    for (int k = 0; k < SLEEP_PROBES; ++k)
        clock_sleep(1);
    sleep_is_precise = clock_now() - start <= static_cast<Uint32>(SLEEP_PROBES * PRECISE_SLEEP_MS);
}

struct FramePacer {
    Uint32 deadline;
};

static FramePacer pacer;

#ifdef QUILLVEX_PACER_LOG
// The log build's record of one attempt: how well the pacer held the tick rate.
static int log_ticks;
static int log_skipped;
static int log_late;
static int log_worst_late_ms;

static void log_attempt(const char *end)
{
    fprintf(stderr, "pacer: %s after %d ticks, %d frames skipped, %d late, worst %d ms\n", end,
            log_ticks, log_skipped, log_late, log_worst_late_ms);
}
#define PACER_LOG(statement) statement
#else
#define PACER_LOG(statement)
#endif

void pacer_start()
{
    pacer.deadline = clock_now() + TICK_MS;
}

int pacer_remaining()
{
    return static_cast<int>(pacer.deadline - clock_now());
}

int pacer_wait()
{
    int r = pacer_remaining();
    if (r < 0) {
        PACER_LOG(++log_late; if (-r > log_worst_late_ms) log_worst_late_ms = -r;)
        pacer_start();
        return (8 - r) / TICK_MS;
    }
    if (r > PACER_SLEEP_MS) {
        clock_sleep(static_cast<Uint32>(r));
        r = pacer_remaining();
    } else if (sleep_is_precise && r > PACER_SPIN_MS) {
        clock_sleep(static_cast<Uint32>(r - PACER_SPIN_MS));
        r = pacer_remaining();
    }
    // The handheld's sleep is far coarser than a tick, so there the rest is spun out; elsewhere
    // only the last millisecond is.
    while (r > 0)
        r = pacer_remaining();
    pacer_start();
    return 0;
}

static void set_up_attempt()
{
    load_level(level);
    clear_back_buffer();
    print_panel(PANEL_LEFT, "LEVEL %d", level);
    draw_lives_panel(lives);
    draw_world();
    pacer_start();
    clear_input_flags();
}

// Shows the clock when its value changes; the last ten seconds tick aloud.
static void update_clock(Uint32 clock_start, int &seconds_left)
{
    int t = seconds_left_after(clock_now() - clock_start);
    if (t == seconds_left)
        return;
    print_panel(PANEL_RIGHT, "%d", t);
    seconds_left = t;
    if (seconds_left >= 1 && seconds_left <= 10)
        play_sound(SOUND_TICK);
}

static int apply(const Settlement &s)
{
    if (s.sound != NO_SOUND)
        play_sound(s.sound);
    level = s.level;
    lives = s.lives;
    return s.outcome;
}

int take_input()
{
    int input = read_input();
    if (input == INPUT_PAUSE)
        input = run_pause();
    return input;
}

int play_level()
{
    int skip_count = 0;
    set_up_attempt();
    Uint32 clock_start = clock_now();
    int seconds_left = CLOCK_SENTINEL;
    PACER_LOG(log_ticks = 0; log_skipped = 0; log_late = 0; log_worst_late_ms = 0;)
    while (world.player.alive && world.robot_top > 0 && seconds_left > 0) {
        PACER_LOG(++log_ticks;)
        // Reading input includes the pause; none of it counts against the clock.
        Uint32 t0 = clock_now();
        int input = take_input();
        clock_start += clock_now() - t0;
        if (input == INPUT_QUIT) {
            PACER_LOG(log_attempt("quit");)
            return apply(end_of_game());
        }
        run_tick(input);
        update_clock(clock_start, seconds_left);
        if (skip_count != 0) {
            --skip_count;
            PACER_LOG(++log_skipped;)
            continue;
        }
        draw_world();
        skip_count = pacer_wait();
    }
    PACER_LOG(log_attempt(seconds_left <= 0 ? "time-out" : world.player.alive ? "won" : "lost");)
    return apply(settle_attempt(level, lives, seconds_left, world.player.alive));
}
