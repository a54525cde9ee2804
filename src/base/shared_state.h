// The game's shared mutable globals, every one of them. Each module keeps its state `static`
// or hands it over in the values it returns; what must stay shared is declared here, with its
// owner (the file that defines it) and why. scripts/check-shared-state.sh fails the test
// command on a mutable global shared anywhere else.
#pragma once

#include <cstdint>

// Owner src/flow/pacer.cpp. The millisecond clock and the sleep behind the play loop, the
// pacer and the pause: SDL_GetTicks and SDL_Delay in the game. Shared so that the tests, the
// bench and the browser page can put a clock of their own behind the loop.
extern uint32_t (*clock_now)();
extern void (*clock_sleep)(uint32_t ms);
// Owner src/flow/pacer.cpp. A steady microsecond clock and a sleep of microseconds beside them
// (monotonic_us and sleep_us in the game), with which the pacer finds when the millisecond clock
// next ticks over and naps up to it. Shared as the clock is, for the tests' own.
extern uint64_t (*clock_fine_us)();
extern void (*clock_nap_us)(uint32_t us);
// Owner src/flow/pacer.cpp. True when a short sleep wakes on time, so waiting may sleep
// instead of spinning; false (spin, as on the handheld's 10 ms kernel tick) until
// measure_sleep says otherwise. Shared so that the tests can try both ways of waiting.
extern bool sleep_is_precise;
// Owner src/flow/pacer.cpp. True when a sleep of a little over a millisecond wakes within
// NAP_SLACK_US of its time, so the pacer may nap up to the deadline instead of spinning its last
// millisecond; false (spin) until measure_sleep says otherwise. Shared so that the tests can
// try both.
extern bool naps_are_precise;
