// The millisecond clock behind the flow, and the frame pacer that holds the tick rate.
#pragma once

#include <cstdint>

constexpr int TICK_MS = 16;
constexpr int PACER_SLEEP_MS = 20;
// Where sleeping is precise, the pacer sleeps until this close to the deadline, then spins.
constexpr int PACER_SPIN_MS = 1;
// A sleep of 1 ms that takes at most this long on average counts as precise.
constexpr int PRECISE_SLEEP_MS = 2;
// A tick later than this was not merely slow: the process was stopped (a signal, a laptop's
// sleep).
constexpr int STALL_MS = 1000;

// The millisecond clock and the sleep behind the play loop, the pacer and the pause;
// SDL_GetTicks and SDL_Delay in the game, a scripted clock in the tests.
extern uint32_t (*clock_now)();
extern void (*clock_sleep)(uint32_t ms);
// True when a short sleep wakes on time, so waiting may sleep instead of spinning; false (spin,
// as on the handheld's 10 ms kernel tick) until measure_sleep says otherwise.
extern bool sleep_is_precise;

// Times a few 1 ms sleeps and sets sleep_is_precise. Start-up, once.
void measure_sleep();

// What waiting out a tick found.
struct PacerWait {
    int frames_to_skip;  // late by whole ticks: leave that many frames undrawn
    uint32_t stalled_ms; // late by more than STALL_MS: this long must not count on the clock
};

// The current tick must end TICK_MS from now. Attempt set-up, pacer_wait, end of the pause.
void pacer_start();
// Milliseconds until the deadline, negative when late.
int pacer_remaining();
// Waits out the tick and starts the next; lateness up to STALL_MS becomes frames to skip,
// rounded to the nearest tick; a stall skips nothing and is reported instead. The native loop.
PacerWait pacer_wait();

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
