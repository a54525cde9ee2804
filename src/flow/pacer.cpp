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
    uint32_t stopped_mark; // stopped_ms_total() when the deadline was set
};

static FramePacer pacer;

struct StallWatch {
    uint32_t last; // the last watched reading
    uint32_t stopped_total;
};

static StallWatch watch;

void watch_reading(uint32_t now)
{
    uint32_t stretch = now - watch.last;
    if (stretch > static_cast<uint32_t>(STALL_MS))
        watch.stopped_total += stretch;
    watch.last = now;
}

uint32_t watched_clock()
{
    uint32_t now = clock_now();
    watch_reading(now);
    return now;
}

void watch_from(uint32_t now)
{
    watch.last = now;
}

uint32_t stopped_ms_total()
{
    return watch.stopped_total;
}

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
    pacer.deadline = watched_clock() + TICK_MS;
    pacer.stopped_mark = stopped_ms_total();
}

int pacer_remaining()
{
    return static_cast<int>(pacer.deadline - watched_clock());
}

// Sleeps and spins until the deadline; what is left of the tick then, 0 or late by -r.
static int wait_for_deadline(int r)
{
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
    return r;
}

// Lateness is rounded to the nearest tick, halves up. Stopped time is no lateness: the clock
// leaves it out, so no ticks are made up for it either.
int pacer_wait()
{
    int r = pacer_remaining();
    if (r < 0)
        log_lateness(r);
    else
        r = wait_for_deadline(r);
    int64_t late = -static_cast<int64_t>(r) - (stopped_ms_total() - pacer.stopped_mark);
    pacer_start();
    return late > 0 ? static_cast<int>((late + TICK_MS / 2) / TICK_MS) : 0;
}
