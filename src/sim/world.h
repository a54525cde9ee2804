// The level being played: walls, redraw marks, the ball, robots and discuses, the robot index
// and the random generator, all in one World value; and the movement tests every probe shares.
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
// to every call below; two can run side by side.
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
