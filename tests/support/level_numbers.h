// Level numbers spelled by what they play: level 1 + map + 10 * pass. Pass 0 is levels 1 to
// 10; from pass 5 (level 51 on) every robot a map marks is in play.
#pragma once

#include <cstdint>

#include "sim/sim.h"

constexpr int32_t level_for(int32_t map, int32_t pass)
{
    return 1 + map + LEVEL_COUNT * pass;
}
