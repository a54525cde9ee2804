// The simulation as its users see it (the game's flow and drawing, the trace tool, the bench,
// the tests): the World value each owns, a level loaded into it, and one tick run on it at a
// time. Nothing here calls out: a tick returns its sounds, the World holds what to draw. The
// rules of an attempt's clock, lives and levels are sim/rules.h; the simulation's own calls,
// its tables and movement tests, are sim/actors.h.
#pragma once

#include <cstdint>

#include "base/input_flags.h"
#include "sim/world.h"

// The built-in maps; level n plays map (n - 1) % LEVEL_COUNT, with more robots each round.
constexpr int32_t LEVEL_COUNT = 10;

// Rebuilds w for level (1 or more), keeping its random generator; the start of every
// attempt. Ends the game through fatal on a character outside the legend.
void load_level(World &w, int32_t level);

// One tick in the play loop's order: the held directions steer the ball, every robot chooses
// and steps, the ball moves, every discus flies or ends. Returns the sounds the tick caused,
// in order. Shared by the game, the trace tool and the tests, so a replay steps the maze
// exactly as play does.
TickSounds run_tick(World &w, HeldDirections held);
