// The World's tables of actors and the movement tests every probe shares: the simulation's own
// calls, for its modules and its tests. The simulation's users see sim.h.
#pragma once

#include <cstdint>

#include "sim/world.h"

// Puts heading_history back to up, left, down, right. Every new attempt starts from it.
void reset_heading_history(World &w);
// Records a sound the tick caused. destroy_robot, launch_discus.
void emit_sound(World &w, SoundId id);

// (v - 12) / 24, truncating toward zero.
inline int32_t cell_of(int32_t v);
// Marks the up to four cells under the actor's square for redraw.
void mark_actor_dirty(World &w, const Actor &a);
// Appends a robot at rest on cell (i, j); fatal "Too many robots" when the table is full.
void add_robot(World &w, int32_t i, int32_t j);
// Tells the robot index that robot k has moved. robot_step, after each step.
void robot_moved(World &w, int32_t k);
// Rebuilds the robot index from the robot table. load_level, and whatever writes the table
// directly (the tests' hand-made worlds).
void rebuild_robot_index(World &w);
// Removes robot k, lowering robot_top past dead slots if k was the highest; sounds SOUND_ROBOT.
void destroy_robot(World &w, int32_t k);
// Appends a discus, first closing up dead slots when the table is full; false, adding
// nothing, when all MAX_DISCUSES slots are live. Called by launch_discus.
bool add_discus(World &w, int32_t x, int32_t y, Direction d);
// Removes discus k silently, lowering discus_top as destroy_robot does.
void remove_discus(World &w, int32_t k);
// Calls routine(w, k) for each live slot, reading the top afresh before every comparison.
void for_each_robot(World &w, void (*routine)(World &, int32_t));
void for_each_discus(World &w, void (*routine)(World &, int32_t));

// Moves (x, y) by n in d.
inline void advance(int32_t &x, int32_t &y, Direction d, int32_t n);
// True when the centre lies on the centre line across the movement in d.
inline bool aligned_for(int32_t x, int32_t y, Direction d);
// True when both coordinates lie in CENTRE_MIN..CENTRE_MAX.
inline bool in_playfield(int32_t x, int32_t y);
// True when the cell under the square's leading corner in d is a wall.
inline bool blocked_by_wall(const World &w, int32_t x, int32_t y, Direction d);
// True when the two squares overlap or share an edge or a corner.
inline bool touches(int32_t ax, int32_t ay, int32_t bx, int32_t by);
// Advances (x, y) by n in d; true when the square lands inside the play field and clear of
// walls. The first test of every probe: the ball's, a robot's, a discus's and a launch's.
inline bool step_is_open(const World &w, int32_t &x, int32_t &y, Direction d, int32_t n);
// The lowest live robot slot whose square touches the one centred at (x, y), skipping slot
// except (-1 skips none); -1 when none does. Lowest first decides which robot a hit takes.
// Looks only at the robots standing in the nine cells around (x, y).
int32_t robot_touching(const World &w, int32_t x, int32_t y, int32_t except);

// The movement tests run in every probe of every tick, so they are defined here, inlined.
inline int32_t cell_of(int32_t v)
{
    return (v - HALF_CELL) / CELL_SIZE;
}

inline void advance(int32_t &x, int32_t &y, Direction d, int32_t n)
{
    switch (d) {
    case DIR_UP:
        y -= n;
        break;
    case DIR_DOWN:
        y += n;
        break;
    case DIR_LEFT:
        x -= n;
        break;
    default:
        x += n;
        break;
    }
}

inline bool aligned_for(int32_t x, int32_t y, Direction d)
{
    int32_t across = (d == DIR_UP || d == DIR_DOWN) ? x : y;
    return across % CELL_SIZE == HALF_CELL;
}

inline bool in_playfield(int32_t x, int32_t y)
{
    return x >= CENTRE_MIN && x <= CENTRE_MAX && y >= CENTRE_MIN && y <= CENTRE_MAX;
}

inline bool blocked_by_wall(const World &w, int32_t x, int32_t y, Direction d)
{
    int32_t i = cell_of(d == DIR_RIGHT ? x + CELL_SIZE - 1 : x);
    int32_t j = cell_of(d == DIR_DOWN ? y + CELL_SIZE - 1 : y);
    return w.walls[i + GRID_SIZE * j] == CELL_WALL;
}

inline bool touches(int32_t ax, int32_t ay, int32_t bx, int32_t by)
{
    return bx + HALF_CELL >= ax - HALF_CELL && by + HALF_CELL >= ay - HALF_CELL &&
           ax + HALF_CELL >= bx - HALF_CELL && ay + HALF_CELL >= by - HALF_CELL;
}

inline bool step_is_open(const World &w, int32_t &x, int32_t &y, Direction d, int32_t n)
{
    advance(x, y, d, n);
    return in_playfield(x, y) && !blocked_by_wall(w, x, y, d);
}
