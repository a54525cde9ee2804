// The two halves of run_tick (sim.h), which is start_tick then finish_tick.
#pragma once

#include "base/input_flags.h"
#include "sim/sim.h"

// Forgets the last tick's sounds, pushes the held directions, steers, lets every robot
// choose, moves the ball.
void start_tick(World &w, HeldDirections held);
// Steps every robot, then flies or ends every discus.
void finish_tick(World &w);
