// The ten built-in maze maps and the set-up of the World for a level number.
#pragma once

#include <cstdint>

#include "sim/world.h"

constexpr int32_t LEVEL_COUNT = 10;

// Rebuilds w for level (1 or more), keeping its random generator; the start of every
// attempt. Ends the game through fatal on a character outside the legend.
void load_level(World &w, int32_t level);

// The 361 characters of built-in map m (0..9), row 0 first; read by the tests and tools.
const char *level_map(int32_t m);
