// One simulation tick in the play loop's order; shared by the game, the trace tool and tests
// so that a replay steps the maze exactly as play does.
#pragma once

#include "base/input_flags.h"
#include "sim/world.h"

// Forgets the last tick's sounds, pushes the held directions, steers, lets every robot
// choose, moves the ball.
void start_tick(World &w, HeldDirections held);
// Steps every robot, then flies or ends every discus.
void finish_tick(World &w);
// start_tick then finish_tick; returns the sounds the tick caused, in order. Play loop, once
// per tick.
TickSounds run_tick(World &w, HeldDirections held);
