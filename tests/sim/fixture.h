// Small hand-made worlds for the simulation tests; the tick itself is the game's (sim/tick.h).
#pragma once

#include "sim/actors.h"
#include "sim/tick.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

// The simulation the tests work on, as the game's flow or the trace tool would own one.
extern World world;

// Empties the World (clear_world) and draws a maze from rows of '#' wall, '.' floor, '*' the ball
// facing up, 'R' a robot facing up (slots in column-major order, as the levels number them). Cells
// outside the picture are wall; dirty is all clear and heading_history reset.
void load_picture(std::initializer_list<const char *> rows);

// Centre coordinate of cell column or row n.
constexpr int32_t centre(int32_t n)
{
    return CELL_SIZE * n + HALF_CELL;
}

// Puts the ball at (x, y) facing d, alive.
void place_ball(int32_t x, int32_t y, Direction d);
// Appends a robot centred at (x, y) facing d; returns its slot.
int32_t place_robot(int32_t x, int32_t y, Direction d);

// The sounds w has recorded since they were last cleared (a tick starts by clearing them).
std::vector<int> sounds_of(const World &w);
void clear_sounds(World &w);

// Whether two worlds hold the same value, every field and every slot of every table (the stale
// ones above the tops too), compared field by field so that padding plays no part; a failure
// names the first field that differs and where.
::testing::AssertionResult same_world(const World &a, const World &b);
