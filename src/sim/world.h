// The level being played as one World value: walls, redraw marks, the ball, robots and
// discuses, the robot index and the random generator. The calls on its tables and the movement
// tests are the simulation's own (actors.h); its users see sim.h.
#pragma once

#include <cstdint>

#include "base/random.h"
#include "base/sound.h"

enum Direction : int32_t {
    DIR_UP = 0,    // y decreases
    DIR_LEFT = 1,  // x decreases
    DIR_DOWN = 2,  // y increases
    DIR_RIGHT = 3, // x increases
};
// The four in their order, for walking them.
constexpr Direction DIRECTIONS[4] = {DIR_UP, DIR_LEFT, DIR_DOWN, DIR_RIGHT};

// The direction opposite d: going back.
constexpr Direction reverse(Direction d)
{
    return static_cast<Direction>((d + 2) % 4);
}
// d turned a quarter to the left (up to left) and to the right (up to right).
constexpr Direction left_of(Direction d)
{
    return static_cast<Direction>((d + 1) % 4);
}
constexpr Direction right_of(Direction d)
{
    return static_cast<Direction>((d + 3) % 4);
}

constexpr int32_t GRID_SIZE = 19;
constexpr int32_t CELL_SIZE = 24;
constexpr int32_t HALF_CELL = CELL_SIZE / 2; // an actor's centre to its edge, a cell's to its side
constexpr int32_t CELL_COUNT = GRID_SIZE * GRID_SIZE;
constexpr int32_t CENTRE_MIN = HALF_CELL;                             // the top-left cell's centre
constexpr int32_t CENTRE_MAX = CELL_SIZE * GRID_SIZE - HALF_CELL - 1; // one short of the last's
constexpr int32_t MAX_ROBOTS = 255;
constexpr int32_t MAX_DISCUSES = 255;
// Each robot can be destroyed once in a tick, and one discus launched.
constexpr int32_t MAX_TICK_SOUNDS = MAX_ROBOTS + 1;

enum Cell : uint8_t {
    CELL_FLOOR = 0,
    CELL_WALL = 1,
};

// An actor is a 24x24 square known by its centre.
struct Actor {
    int32_t x;
    int32_t y;
    Direction dir;
    bool alive;
};

// Which robots stand where: for every column and every row of the grid, the set of robot
// slots whose centre lies in it, so a probe looks only at the robots of the three columns and
// three rows around it instead of at every robot. Lines 0 and GRID_SIZE + 1 pad the edges.
constexpr int32_t SLOT_WORDS = (MAX_ROBOTS + 63) / 64;
struct RobotIndex {
    uint64_t in_column[GRID_SIZE + 2][SLOT_WORDS];
    uint64_t in_row[GRID_SIZE + 2][SLOT_WORDS];
    uint8_t listed_column[MAX_ROBOTS]; // padded line slot k is listed in; 0 for none
    uint8_t listed_row[MAX_ROBOTS];
};

// What a tick did to the world outside the maze: the sounds it started, in order.
struct TickSounds {
    int32_t count;
    SoundId ids[MAX_TICK_SOUNDS];
};

// The whole simulation as one value: the level being played, the ball's remembered headings,
// the robot index and the random generator the robots draw from. Whoever owns one passes it
// to every call of the simulation; two can run side by side.
struct World {
    Cell walls[CELL_COUNT];
    bool dirty[CELL_COUNT]; // repaint this cell at the next draw_world
    Actor player;
    Actor robots[MAX_ROBOTS];
    Actor discuses[MAX_DISCUSES];
    int32_t robot_top;  // one past the highest robot slot that may be live; 0 = none left
    int32_t discus_top; // one past the highest discus slot that may be live
    bool turned;        // steer_player changed direction this tick; move_player clears it
    // The player's direction preferences, most recently requested first; always a permutation.
    Direction heading_history[4];
    RobotIndex robot_index;
    Random random;
    TickSounds sounds; // the current tick's so far
};

// Empties w: every cell a clean wall, no ball in play (its square on the top-left cell), no
// robots, no discuses, no sounds, no turn, heading_history reset. The random generator runs
// on, so the robots' sequence goes on from level to level. load_level, and the tests' worlds.
void clear_world(World &w);
