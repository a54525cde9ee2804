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
// Owner src/flow/pacer.cpp. True when a short sleep wakes on time, so waiting may sleep
// instead of spinning; false (spin, as on the handheld's 10 ms kernel tick) until
// measure_sleep says otherwise. Shared so that the tests can try both ways of waiting.
extern bool sleep_is_precise;
