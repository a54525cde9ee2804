// The level being played: walls, redraw marks, the ball, robots and discuses, and the
// movement tests every probe shares. One World in static storage, owned by world.cpp.
#pragma once

#include <cstdint>

enum Direction : int32_t {
    DIR_UP = 0,    // y decreases
    DIR_LEFT = 1,  // x decreases
    DIR_DOWN = 2,  // y increases
    DIR_RIGHT = 3, // x increases
};

constexpr int32_t GRID_SIZE = 19;
constexpr int32_t CELL_SIZE = 24;
constexpr int32_t HALF_CELL = CELL_SIZE / 2; // an actor's centre to its edge, a cell's to its side
constexpr int32_t CELL_COUNT = GRID_SIZE * GRID_SIZE;
constexpr int32_t CENTRE_MIN = 12;
constexpr int32_t CENTRE_MAX = 443;
constexpr int32_t MAX_ROBOTS = 255;
constexpr int32_t MAX_DISCUSES = 255;

// An actor is a 24x24 square known by its centre.
struct Actor {
    int32_t x;
    int32_t y;
    int32_t dir;
    int32_t alive;
};

struct World {
    uint8_t walls[CELL_COUNT]; // 1 wall, 0 floor; doubles as the cell's ImageId
    uint8_t dirty[CELL_COUNT]; // 1 = repaint this cell at the next draw_world
    Actor player;
    Actor robots[MAX_ROBOTS];
    Actor discuses[MAX_DISCUSES];
    int32_t robot_top;  // one past the highest robot slot that may be live; 0 = none left
    int32_t discus_top; // one past the highest discus slot that may be live
    int32_t turned;     // steer_player changed direction this tick; move_player clears it
};

// Read by the play loop, the renderer and the tests; written only through the sim modules.
extern World world;

// The player's direction preferences, most recently requested first; always a permutation.
extern int32_t heading_history[4];

// Puts heading_history back to up, left, down, right. Every new attempt starts from it.
void reset_heading_history();

// (v - 12) / 24, truncating toward zero.
inline int32_t cell_of(int32_t v);
// Marks the up to four cells under the actor's square for redraw.
void mark_actor_dirty(const Actor &a);
// Appends a robot at rest on cell (i, j); fatal "Too many robots" when the table is full.
void add_robot(int32_t i, int32_t j);
// Tells the per-cell record of robots that robot k has moved. robot_step, after each step.
void robot_moved(int32_t k);
// Rebuilds the per-cell record from the robot table. load_level, and whatever writes the
// table directly (the tests' hand-made worlds).
void rebuild_robot_index();
// Removes robot k, lowering robot_top past dead slots if k was the highest; plays SOUND_ROBOT.
void destroy_robot(int32_t k);
// Appends a discus, first closing up dead slots when the table is full; returns 1, or 0
// and adds nothing when all MAX_DISCUSES slots are live. Called by launch_discus.
int32_t add_discus(int32_t x, int32_t y, int32_t d);
// Removes discus k silently, lowering discus_top as destroy_robot does.
void remove_discus(int32_t k);
// Calls routine(k) for each live slot, reading the top afresh before every comparison.
void for_each_robot(void (*routine)(int32_t));
void for_each_discus(void (*routine)(int32_t));

// Moves (x, y) by n in d.
inline void advance(int32_t &x, int32_t &y, int32_t d, int32_t n);
// True when the centre lies on the centre line across the movement in d.
inline int32_t aligned_for(int32_t x, int32_t y, int32_t d);
// True when both coordinates lie in CENTRE_MIN..CENTRE_MAX.
inline int32_t in_playfield(int32_t x, int32_t y);
// True when the cell under the square's leading corner in d is a wall.
inline int32_t blocked_by_wall(int32_t x, int32_t y, int32_t d);
// True when the two squares overlap or share an edge or a corner.
inline int32_t touches(int32_t ax, int32_t ay, int32_t bx, int32_t by);
// Advances (x, y) by n in d; true when the square lands inside the play field and clear of
// walls. The first test of every probe: the ball's, a robot's, a discus's and a launch's.
inline int32_t step_is_open(int32_t &x, int32_t &y, int32_t d, int32_t n);
// The lowest live robot slot whose square touches the one centred at (x, y), skipping slot
// except (-1 skips none); -1 when none does. Lowest first decides which robot a hit takes.
// Looks only at the robots standing in the nine cells around (x, y).
int32_t robot_touching(int32_t x, int32_t y, int32_t except);

// The movement tests run in every probe of every tick, so they are defined here, inlined.
inline int32_t cell_of(int32_t v)
{
    return (v - HALF_CELL) / CELL_SIZE;
}

inline void advance(int32_t &x, int32_t &y, int32_t d, int32_t n)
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

inline int32_t aligned_for(int32_t x, int32_t y, int32_t d)
{
    int32_t across = (d == DIR_UP || d == DIR_DOWN) ? x : y;
    return across % CELL_SIZE == HALF_CELL;
}

inline int32_t in_playfield(int32_t x, int32_t y)
{
    return x >= CENTRE_MIN && x <= CENTRE_MAX && y >= CENTRE_MIN && y <= CENTRE_MAX;
}

inline int32_t blocked_by_wall(int32_t x, int32_t y, int32_t d)
{
    int32_t i = cell_of(d == DIR_RIGHT ? x + CELL_SIZE - 1 : x);
    int32_t j = cell_of(d == DIR_DOWN ? y + CELL_SIZE - 1 : y);
    return world.walls[i + GRID_SIZE * j] != 0;
}

inline int32_t touches(int32_t ax, int32_t ay, int32_t bx, int32_t by)
{
    return bx + HALF_CELL >= ax - HALF_CELL && by + HALF_CELL >= ay - HALF_CELL &&
           ax + HALF_CELL >= bx - HALF_CELL && ay + HALF_CELL >= by - HALF_CELL;
}

inline int32_t step_is_open(int32_t &x, int32_t &y, int32_t d, int32_t n)
{
    advance(x, y, d, n);
    return in_playfield(x, y) && !blocked_by_wall(x, y, d);
}
