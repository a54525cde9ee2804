// The ten built-in maze maps, which load_level (sim.h) sets up a World from.
#pragma once

#include <cstdint>

#include "sim/sim.h"

// The 361 characters of built-in map m (0..9), row 0 first; read by the tests and tools.
const char *level_map(int32_t m);
