// One simulation tick in the play loop's order; shared by the game, the trace tool and tests
// so that a replay steps the maze exactly as play does.
#pragma once

#include <cstdint>

#include "base/input_flags.h"

// Pushes the held directions (InputFlag bits), steers, lets every robot choose, moves the ball.
void start_tick(int32_t held);
// Steps every robot, then flies or ends every discus.
void finish_tick();
// start_tick then finish_tick. Play loop, once per tick.
void run_tick(int32_t held);
