#include "sim/world.h"

#include "base/fatal.h"
#include "base/sound.h"

World world;
int32_t heading_history[4] = {DIR_UP, DIR_LEFT, DIR_DOWN, DIR_RIGHT};

// Which robots stand where: for every column and every row of the grid, the set of robot
// slots whose centre lies in it, so a probe looks only at the robots of the three columns and
// three rows around it instead of at every robot. Kept by add_robot, robot_moved and
// destroy_robot; a slot still listed after it died or left the table is filtered out by the
// probe, so only a missing entry could go wrong. Lines 0 and GRID_SIZE + 1 pad the edges.
constexpr int32_t SLOT_WORDS = (MAX_ROBOTS + 63) / 64;
static uint64_t robots_in_column[GRID_SIZE + 2][SLOT_WORDS];
static uint64_t robots_in_row[GRID_SIZE + 2][SLOT_WORDS];
static uint8_t listed_column[MAX_ROBOTS]; // padded line slot k is listed in; 0 for none
static uint8_t listed_row[MAX_ROBOTS];

// The padded grid line (1 to GRID_SIZE) of a coordinate. Actors off the field (the tests put
// some there) count on the nearest edge line, where every probe that could touch them looks.
static int32_t grid_line(int32_t v)
{
    if (v < 0)
        return 1;
    int32_t n = v / CELL_SIZE;
    return n >= GRID_SIZE ? GRID_SIZE : n + 1;
}

static void set_slot(uint64_t (&lines)[GRID_SIZE + 2][SLOT_WORDS], int32_t line, int32_t k, bool on)
{
    uint64_t bit = uint64_t{1} << (k % 64);
    if (on)
        lines[line][k / 64] |= bit;
    else
        lines[line][k / 64] &= ~bit;
}

static void unlist_robot(int32_t k)
{
    set_slot(robots_in_column, listed_column[k], k, false);
    set_slot(robots_in_row, listed_row[k], k, false);
    listed_column[k] = 0;
    listed_row[k] = 0;
}

static void list_robot(int32_t k)
{
    const Actor &r = world.robots[k];
    int32_t column = grid_line(r.x);
    int32_t row = grid_line(r.y);
    if (column != listed_column[k]) {
        set_slot(robots_in_column, listed_column[k], k, false);
        set_slot(robots_in_column, column, k, true);
        listed_column[k] = static_cast<uint8_t>(column);
    }
    if (row != listed_row[k]) {
        set_slot(robots_in_row, listed_row[k], k, false);
        set_slot(robots_in_row, row, k, true);
        listed_row[k] = static_cast<uint8_t>(row);
    }
}

void robot_moved(int32_t k)
{
    list_robot(k);
}

void rebuild_robot_index()
{
    for (int32_t k = 0; k < MAX_ROBOTS; ++k)
        unlist_robot(k);
    for (int32_t k = 0; k < world.robot_top; ++k)
        if (world.robots[k].alive)
            list_robot(k);
}

void reset_heading_history()
{
    heading_history[0] = DIR_UP;
    heading_history[1] = DIR_LEFT;
    heading_history[2] = DIR_DOWN;
    heading_history[3] = DIR_RIGHT;
}

static void mark_cell(int32_t i, int32_t j)
{
    world.dirty[i + GRID_SIZE * j] = 1;
}

void mark_actor_dirty(const Actor &a)
{
    int32_t left = cell_of(a.x);
    int32_t right = cell_of(a.x + CELL_SIZE - 1);
    int32_t top = cell_of(a.y);
    int32_t bottom = cell_of(a.y + CELL_SIZE - 1);
    mark_cell(left, top);
    mark_cell(right, top);
    mark_cell(left, bottom);
    mark_cell(right, bottom);
}

// Dead slots under the top stay put; only the top falls past them, so a table never
// reuses a slot that a running pass might still reach.
static void remove_slot(Actor *table, int32_t &top, int32_t k)
{
    mark_actor_dirty(table[k]);
    table[k].alive = 0;
    if (k == top - 1) {
        while (top > 0 && !table[top - 1].alive)
            --top;
    }
}

void add_robot(int32_t i, int32_t j)
{
    if (world.robot_top == MAX_ROBOTS)
        fatal("Too many robots");
    Actor &r = world.robots[world.robot_top];
    r.x = CELL_SIZE * i + HALF_CELL;
    r.y = CELL_SIZE * j + HALF_CELL;
    r.dir = DIR_UP;
    r.alive = 1;
    list_robot(world.robot_top);
    ++world.robot_top;
}

void destroy_robot(int32_t k)
{
    unlist_robot(k);
    remove_slot(world.robots, world.robot_top, k);
    play_sound(SOUND_ROBOT);
}

// Closes up the gaps left by ended discuses, keeping the live ones in their order so that
// they still fly and hit in the same order. Positions do not change, so nothing is redrawn.
static void compact_discuses()
{
    int32_t kept = 0;
    for (int32_t k = 0; k < world.discus_top; ++k) {
        if (world.discuses[k].alive)
            world.discuses[kept++] = world.discuses[k];
    }
    world.discus_top = kept;
}

// A long game can pile up dead slots under the newest discus; the player must never lose
// to that, so a full table is compacted, and only a table of live discuses refuses the launch.
int32_t add_discus(int32_t x, int32_t y, int32_t d)
{
    if (world.discus_top == MAX_DISCUSES)
        compact_discuses();
    if (world.discus_top == MAX_DISCUSES)
        return 0;
    Actor &a = world.discuses[world.discus_top];
    a.x = x;
    a.y = y;
    a.dir = d;
    a.alive = 1;
    mark_actor_dirty(a);
    ++world.discus_top;
    return 1;
}

void remove_discus(int32_t k)
{
    remove_slot(world.discuses, world.discus_top, k);
}

void for_each_robot(void (*routine)(int32_t))
{
    for (int32_t k = 0; k < world.robot_top; ++k) {
        if (world.robots[k].alive)
            routine(k);
    }
}

void for_each_discus(void (*routine)(int32_t))
{
    for (int32_t k = 0; k < world.discus_top; ++k) {
        if (world.discuses[k].alive)
            routine(k);
    }
}

int32_t robot_touching(int32_t x, int32_t y, int32_t except)
{
    // Every robot that could touch a square at (x, y) stands within one line of it across and
    // down; the few listed there that do not touch are told apart by their places.
    int32_t i = grid_line(x);
    int32_t j = grid_line(y);
    int32_t top = world.robot_top;
    for (int32_t w = 0; 64 * w < top; ++w) {
        uint64_t near =
            (robots_in_column[i - 1][w] | robots_in_column[i][w] | robots_in_column[i + 1][w]) &
            (robots_in_row[j - 1][w] | robots_in_row[j][w] | robots_in_row[j + 1][w]);
        // Lowest slot first, as a scan of the whole table would find them.
        for (; near != 0; near &= near - 1) {
            int32_t k = 64 * w + __builtin_ctzll(near);
            if (k >= top)
                return -1;
            const Actor &r = world.robots[k];
            if (k != except && r.alive && touches(x, y, r.x, r.y))
                return k;
        }
    }
    return -1;
}
