#include "flow/play.h"

#include <cmath>
#include <cstdio>

#include "base/sound.h"
#include "gfx/display.h"
#include "gfx/render.h"
#include "gfx/text.h"
#include "platform/input.h"
#include "sim/levels.h"
#include "sim/tick.h"
#include "sim/world.h"

int level = 1;
int lives = START_LIVES;

Uint32 (*clock_now)() = SDL_GetTicks;
void (*clock_sleep)(Uint32 ms) = SDL_Delay;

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
    }
    // The handheld's sleep is far coarser than a tick, so the rest is spun out.
    while (r > 0)
        r = pacer_remaining();
    pacer_start();
    return 0;
}

int smallest_divisor(int n)
{
    int limit = static_cast<int>(std::sqrt(static_cast<double>(n))) + 1;
    for (int i = 2; i < limit; ++i)
        if (n % i == 0)
            return i;
    return n;
}

int count_prime_factors(int n)
{
    int count = 0;
    while (n > 1) {
        n /= smallest_divisor(n);
        ++count;
    }
    return count;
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
    Uint32 elapsed = (clock_now() - clock_start) / 1000;
    int t = LEVEL_SECONDS - static_cast<int>(elapsed);
    if (t == seconds_left)
        return;
    print_panel(PANEL_RIGHT, "%d", t);
    seconds_left = t;
    if (seconds_left >= 1 && seconds_left <= 10)
        play_sound(SOUND_TICK);
}

static int end_game()
{
    level = 1;
    lives = START_LIVES;
    return OUTCOME_TITLE;
}

static int lose_life()
{
    --lives;
    if (lives == 0)
        return end_game();
    return OUTCOME_LIFE_LOST;
}

static int settle(int seconds_left)
{
    // A ball lost or a level cleared on the tick the clock runs out is still a time-out.
    if (seconds_left <= 0) {
        play_sound(SOUND_TIMEUP);
        return lose_life();
    }
    if (!world.player.alive) {
        play_sound(SOUND_BALL);
        return lose_life();
    }
    ++level;
    lives += count_prime_factors(level) - 1;
    if (lives > MAX_LIVES)
        lives = MAX_LIVES;
    return seconds_left;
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
        int flags = read_input();
        clock_start += clock_now() - t0;
        if (flags < 0) {
            PACER_LOG(log_attempt("quit");)
            return end_game();
        }
        run_tick(flags);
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
    return settle(seconds_left);
}
