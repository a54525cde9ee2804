// One attempt at the current level: set-up, 16 ms ticks with the 60-second clock, settlement
// into level and lives; and the frame pacer that holds the tick rate.
#pragma once

#include <cstdint>

constexpr int CLOCK_SENTINEL = 1000; // never a clock value, so the first tick shows the clock
constexpr int TICK_MS = 16;
constexpr int PACER_SLEEP_MS = 20;
// Where sleeping is precise, the pacer sleeps until this close to the deadline, then spins.
constexpr int PACER_SPIN_MS = 1;
// A sleep of 1 ms that takes at most this long on average counts as precise.
constexpr int PRECISE_SLEEP_MS = 2;

// The level being played, from 1. Changed only by play_level.
extern int level;
// Lives left, START_LIVES at the start of a game, at most MAX_LIVES after a win.
extern int lives;

// The millisecond clock and the sleep behind the play loop, the pacer and the pause;
// SDL_GetTicks and SDL_Delay in the game, a scripted clock in the tests.
extern uint32_t (*clock_now)();
extern void (*clock_sleep)(uint32_t ms);
// 1 when a short sleep wakes on time, so waiting may sleep instead of spinning; 0 (spin, as on
// the handheld's 10 ms kernel tick) until measure_sleep says otherwise.
extern int sleep_is_precise;

// Times a few 1 ms sleeps and sets sleep_is_precise. Start-up, once.
void measure_sleep();

// Plays one attempt at level; returns OUTCOME_TITLE, OUTCOME_LIFE_LOST or the seconds left
// on a win. Entry point, between message screens.
int play_level();
// One tick's input: every pending event, then the pause when one was asked for. Returns
// INPUT_QUIT or the held directions. Play loop, once per tick.
int take_input();
// The current tick must end TICK_MS from now. Play loop set-up, pacer_wait, end of the pause.
void pacer_start();
// Milliseconds until the deadline, negative when late.
int pacer_remaining();
// Waits out the tick; returns how many frames to leave undrawn when it was late. Play loop.
int pacer_wait();
