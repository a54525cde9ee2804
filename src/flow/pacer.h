// The millisecond clock behind the flow, and the frame pacer that holds the tick rate.
#pragma once

#include <cstdint>

#include "base/shared_state.h"

constexpr int TICK_MS = 16;
constexpr int PACER_SLEEP_MS = 20;
// Where sleeping is precise, the pacer sleeps until this close to the deadline, then spins.
constexpr int PACER_SPIN_MS = 1;
// A sleep of 1 ms that takes at most this long on average counts as precise.
constexpr int PRECISE_SLEEP_MS = 2;
// Where a nap wakes within NAP_SLACK_US of its time (measure_sleep times a few of NAP_PROBE_US),
// the pacer sleeps to WAKE_BEFORE_EDGE_US before the moment it expects the millisecond clock to
// reach the deadline, then naps NAP_US at a time until it has; elsewhere it spins.
constexpr int NAP_PROBE_US = 1100;
constexpr int NAP_SLACK_US = 200;
constexpr int WAKE_BEFORE_EDGE_US = 300;
constexpr int NAP_US = 100;
// The last edge a wait saw places the next for this long: the fine clock and a wall clock behind
// the millisecond clock (SDL 1.2's) drift apart by at most 0.5 ms a second while it is slewed.
constexpr int EDGE_SPAN_MS = 200;
// A reading that shows a value this long before the last edge places its start means the
// millisecond clock was set forward: the pacer then places the edge afresh.
constexpr int EDGE_GUARD_US = 250;
// A stretch between two of the attempt's clock readings longer than this was not play but a
// stopped process (a signal, a debugger, a laptop's sleep, a drain that long).
constexpr int STALL_MS = 1000;

// clock_now, clock_sleep, clock_fine_us, clock_nap_us, sleep_is_precise and naps_are_precise are
// the game's shared state, declared there.

// Times a few 1 ms sleeps and sets sleep_is_precise, then a few naps and sets naps_are_precise.
// Once, when the title is up.
void measure_sleep();

// Stopped time. The attempt reads the clock at fixed places of every tick (its start, the end
// of its input, its clock) and the pacer at its own (its start, its checks); a stretch of more
// than STALL_MS between two such readings is stopped time. The watch adds those stretches up;
// the attempt leaves them off its clock, once, and the pacer and a host make up no ticks for
// them. Each consumer keeps its own mark of the total.
// clock_now(), noting the stretch since the last reading if it was stopped time.
uint32_t watched_clock();
// A reading taken elsewhere (a browser's animation frame), noted as watched_clock notes its own.
void watch_reading(uint32_t now);
// The time up to now is accounted for (an attempt's start, time a host left off the clock): the
// next stretch is measured from now.
void watch_from(uint32_t now);
// All stopped time noted so far, in milliseconds, modulo 2^32.
uint32_t stopped_ms_total();

// The current tick must end TICK_MS from now. Attempt set-up, pacer_wait, end of the pause.
void pacer_start();
// Milliseconds until the deadline, negative when late.
int pacer_remaining();
// Waits out the tick and starts the next; returns the frames to skip: the tick's lateness, found
// on entry or after the sleep, less the stopped time noted since the pacer started, rounded to
// the nearest tick. The native loop, after a drawn frame.
int pacer_wait();

// The pacer log build (quillvex-pacerlog) reports on standard error how each attempt held the
// tick rate; elsewhere these cost nothing.
#ifdef QUILLVEX_PACER_LOG
void log_attempt_begins();
void log_tick(bool drawn);
void log_attempt_ends(const char *how);
#else
inline void log_attempt_begins()
{
}
inline void log_tick(bool)
{
}
inline void log_attempt_ends(const char *)
{
}
#endif
