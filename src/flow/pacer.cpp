#include "flow/pacer.h"

#include <cstdio>

#include "SDL.h"
#include "system/system.h"

uint32_t (*clock_now)() = SDL_GetTicks;
void (*clock_sleep)(uint32_t ms) = SDL_Delay;
uint64_t (*clock_fine_us)() = monotonic_us;
void (*clock_nap_us)(uint32_t us) = sleep_us;
bool sleep_is_precise;
bool naps_are_precise;

static const int SLEEP_PROBES = 4;
static const int MS_US = 1000;

void measure_sleep()
{
    uint32_t start = clock_now();
    for (int k = 0; k < SLEEP_PROBES; ++k)
        clock_sleep(1);
    sleep_is_precise =
        clock_now() - start <= static_cast<uint32_t>(SLEEP_PROBES * PRECISE_SLEEP_MS);
    uint64_t fine_start = clock_fine_us();
    for (int k = 0; k < SLEEP_PROBES; ++k)
        clock_nap_us(NAP_PROBE_US);
    naps_are_precise =
        sleep_is_precise && clock_fine_us() - fine_start <=
                                static_cast<uint64_t>(SLEEP_PROBES) * (NAP_PROBE_US + NAP_SLACK_US);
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

// When the millisecond clock last reached a value, on the fine clock, as the last wait saw it.
struct EdgeMark {
    bool known;
    uint32_t ms;
    int64_t us;
};

static EdgeMark edge_mark;

static int64_t fine_now()
{
    return static_cast<int64_t>(clock_fine_us());
}

// The fine time at which the millisecond clock will read the deadline, remaining milliseconds
// after the reading taken just before the fine time now; rather early than late. The last edge
// seen places it while it is recent, so that the two clocks cannot have drifted apart, and while
// the reading is no earlier than it places that reading's own edge (else the clock was set
// forward). Otherwise the reading may have begun up to a millisecond ago.
static int64_t predicted_edge(int64_t now, int remaining)
{
    int64_t ahead = static_cast<int64_t>(remaining) * MS_US;
    uint32_t reading = pacer.deadline - static_cast<uint32_t>(remaining);
    uint32_t span = reading - edge_mark.ms;
    if (edge_mark.known && span <= static_cast<uint32_t>(EDGE_SPAN_MS)) {
        int64_t reading_edge = edge_mark.us + static_cast<int64_t>(span) * MS_US;
        if (now >= reading_edge - EDGE_GUARD_US)
            return reading_edge + ahead;
    }
    return now + ahead - MS_US;
}

// The reading that ended the wait began after the start of the last reading short of the
// deadline (below) and before the end of its own (above). A wait that woke past the deadline
// knows no such bound, and the next one places the edge afresh.
static void mark_edge(bool bounded, int64_t below, int64_t above, int r)
{
    edge_mark.known = bounded;
    edge_mark.ms = pacer.deadline - static_cast<uint32_t>(r);
    edge_mark.us = below + (above - below) / 2;
}

// Sleeps to just before the predicted edge, then naps until the clock reads the deadline; what is
// left of the tick then, 0 or late by -r.
static int nap_to_deadline(int r)
{
    int64_t now = fine_now();
    int64_t wake = predicted_edge(now, r) - WAKE_BEFORE_EDGE_US;
    if (wake > now)
        clock_nap_us(static_cast<uint32_t>(wake - now));
    bool bounded = false;
    int64_t below = 0;
    for (;;) {
        int64_t before = fine_now();
        r = pacer_remaining();
        if (r <= 0) {
            mark_edge(bounded, below, fine_now(), r);
            return r;
        }
        bounded = true;
        below = before;
        clock_nap_us(NAP_US);
    }
}

// Sleeps, naps or spins until the deadline; what is left of the tick then, 0 or late by -r.
static int wait_for_deadline(int r)
{
    if (r > PACER_SLEEP_MS) {
        clock_sleep(static_cast<uint32_t>(r));
        r = pacer_remaining();
    } else if (naps_are_precise && r > 0) {
        r = nap_to_deadline(r);
    } else if (sleep_is_precise && r > PACER_SPIN_MS) {
        clock_sleep(static_cast<uint32_t>(r - PACER_SPIN_MS));
        r = pacer_remaining();
    }
    log_lateness(r);
    // The handheld's sleep is far coarser than a tick, so there the rest is spun out; where only
    // whole milliseconds sleep precisely, the last millisecond is; after naps, nothing is left.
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
