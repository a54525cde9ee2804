#include "flow/pacer.h"

#include <cstdio>

#include "SDL.h"

uint32_t (*clock_now)() = SDL_GetTicks;
void (*clock_sleep)(uint32_t ms) = SDL_Delay;
bool sleep_is_precise;

static const int SLEEP_PROBES = 4;

void measure_sleep()
{
    uint32_t start = clock_now();
    for (int k = 0; k < SLEEP_PROBES; ++k)
        clock_sleep(1);
    sleep_is_precise =
        clock_now() - start <= static_cast<uint32_t>(SLEEP_PROBES * PRECISE_SLEEP_MS);
}

struct FramePacer {
    uint32_t deadline;
};

static FramePacer pacer;

#ifdef QUILLVEX_PACER_LOG
// The log build's record of one attempt.
static int log_ticks;
static int log_skipped;
static int log_late;
static int log_worst_late_ms;

void log_attempt_begins()
{
    log_ticks = 0;
    log_skipped = 0;
    log_late = 0;
    log_worst_late_ms = 0;
}

void log_tick(bool drawn)
{
    ++log_ticks;
    if (!drawn)
        ++log_skipped;
}

void log_attempt_ends(const char *how)
{
    fprintf(stderr, "pacer: %s after %d ticks, %d frames skipped, %d late, worst %d ms\n", how,
            log_ticks, log_skipped, log_late, log_worst_late_ms);
}

// A tick counts as late when it starts after its deadline, by a late frame or by oversleeping.
static void log_lateness(int remaining)
{
    if (remaining >= 0)
        return;
    ++log_late;
    if (-remaining > log_worst_late_ms)
        log_worst_late_ms = -remaining;
}
#else
static void log_lateness(int)
{
}
#endif

void pacer_start()
{
    pacer.deadline = clock_now() + TICK_MS;
}

int pacer_remaining()
{
    return static_cast<int>(pacer.deadline - clock_now());
}

// A stop of the whole process shows as a deadline missed by more than STALL_MS, found on
// entry or after the sleep, where a stopped process most likely was.
static bool stalled(int remaining)
{
    return remaining < -STALL_MS;
}

PacerWait pacer_wait()
{
    int r = pacer_remaining();
    if (r < 0) {
        log_lateness(r);
        pacer_start();
        if (stalled(r))
            return {0, static_cast<uint32_t>(-r)};
        return {(8 - r) / TICK_MS, 0};
    }
    if (r > PACER_SLEEP_MS) {
        clock_sleep(static_cast<uint32_t>(r));
        r = pacer_remaining();
    } else if (sleep_is_precise && r > PACER_SPIN_MS) {
        clock_sleep(static_cast<uint32_t>(r - PACER_SPIN_MS));
        r = pacer_remaining();
    }
    log_lateness(r);
    // The handheld's sleep is far coarser than a tick, so there the rest is spun out; elsewhere
    // only the last millisecond is.
    while (r > 0)
        r = pacer_remaining();
    pacer_start();
    if (stalled(r))
        return {0, static_cast<uint32_t>(-r)};
    return {0, 0};
}
