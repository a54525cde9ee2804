#include "sim/actors.h"

#include "base/fatal.h"

// The robot index is kept by add_robot, robot_moved and destroy_robot; a slot still listed
// after it died or left the table is filtered out by the probe, so only a missing entry could
// go wrong.

// The padded grid line (1 to GRID_SIZE) of a coordinate. Every centre in play lies in
// CENTRE_MIN..CENTRE_MAX, on those lines; one outside, which only a world written by hand could
// hold, counts on the nearest edge line, where every probe that could touch it looks.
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

static void unlist_robot(RobotIndex &index, int32_t k)
{
    set_slot(index.in_column, index.listed_column[k], k, false);
    set_slot(index.in_row, index.listed_row[k], k, false);
    index.listed_column[k] = 0;
    index.listed_row[k] = 0;
}

static void list_robot(World &w, int32_t k)
{
    RobotIndex &index = w.robot_index;
    const Actor &r = w.robots[k];
    int32_t column = grid_line(r.x);
    int32_t row = grid_line(r.y);
    if (column != index.listed_column[k]) {
        set_slot(index.in_column, index.listed_column[k], k, false);
        set_slot(index.in_column, column, k, true);
        index.listed_column[k] = static_cast<uint8_t>(column);
    }
    if (row != index.listed_row[k]) {
        set_slot(index.in_row, index.listed_row[k], k, false);
        set_slot(index.in_row, row, k, true);
        index.listed_row[k] = static_cast<uint8_t>(row);
    }
}

void robot_moved(World &w, int32_t k)
{
    list_robot(w, k);
}

void rebuild_robot_index(World &w)
{
    for (int32_t k = 0; k < MAX_ROBOTS; ++k)
        unlist_robot(w.robot_index, k);
    for (int32_t k = 0; k < w.robot_top; ++k)
        if (w.robots[k].alive)
            list_robot(w, k);
}

void clear_world(World &w)
{
    Random random = w.random;
    w = World{};
    w.random = random;
    for (Cell &c : w.walls)
        c = CELL_WALL;
    w.player = Actor{CENTRE_MIN, CENTRE_MIN, DIR_UP, false};
    reset_heading_history(w);
}

void reset_heading_history(World &w)
{
    w.heading_history[0] = DIR_UP;
    w.heading_history[1] = DIR_LEFT;
    w.heading_history[2] = DIR_DOWN;
    w.heading_history[3] = DIR_RIGHT;
}

void emit_sound(World &w, SoundId id)
{
    // Cannot overflow: MAX_TICK_SOUNDS counts every sound one tick can cause.
    w.sounds.ids[w.sounds.count++] = id;
}

static void mark_cell(World &w, int32_t i, int32_t j)
{
    w.dirty[i + GRID_SIZE * j] = true;
}

void mark_actor_dirty(World &w, const Actor &a)
{
    int32_t left = cell_of(a.x);
    int32_t right = cell_of(a.x + CELL_SIZE - 1);
    int32_t top = cell_of(a.y);
    int32_t bottom = cell_of(a.y + CELL_SIZE - 1);
    mark_cell(w, left, top);
    mark_cell(w, right, top);
    mark_cell(w, left, bottom);
    mark_cell(w, right, bottom);
}

// Dead slots under the top stay put; only the top falls past them, so a table never
// reuses a slot that a running pass might still reach.
static void remove_slot(World &w, Actor *table, int32_t &top, int32_t k)
{
    mark_actor_dirty(w, table[k]);
    table[k].alive = false;
    if (k == top - 1) {
        while (top > 0 && !table[top - 1].alive)
            --top;
    }
}

void add_robot(World &w, int32_t i, int32_t j)
{
    if (w.robot_top == MAX_ROBOTS)
        fatal("Too many robots");
    Actor &r = w.robots[w.robot_top];
    r.x = CELL_SIZE * i + HALF_CELL;
    r.y = CELL_SIZE * j + HALF_CELL;
    r.dir = DIR_UP;
    r.alive = true;
    list_robot(w, w.robot_top);
    ++w.robot_top;
}

void destroy_robot(World &w, int32_t k)
{
    unlist_robot(w.robot_index, k);
    remove_slot(w, w.robots, w.robot_top, k);
    emit_sound(w, SOUND_ROBOT);
}

// Closes up the gaps left by ended discuses, keeping the live ones in their order so that
// they still fly and hit in the same order. Positions do not change, so nothing is redrawn.
static void compact_discuses(World &w)
{
    int32_t kept = 0;
    for (int32_t k = 0; k < w.discus_top; ++k) {
        if (w.discuses[k].alive)
            w.discuses[kept++] = w.discuses[k];
    }
    w.discus_top = kept;
}

// A long game can pile up dead slots under the newest discus; the player must never lose
// to that, so a full table is compacted, and only a table of live discuses refuses the launch.
bool add_discus(World &w, int32_t x, int32_t y, Direction d)
{
    if (w.discus_top == MAX_DISCUSES)
        compact_discuses(w);
    if (w.discus_top == MAX_DISCUSES)
        return false;
    Actor &a = w.discuses[w.discus_top];
    a.x = x;
    a.y = y;
    a.dir = d;
    a.alive = true;
    mark_actor_dirty(w, a);
    ++w.discus_top;
    return true;
}

void remove_discus(World &w, int32_t k)
{
    remove_slot(w, w.discuses, w.discus_top, k);
}

void for_each_robot(World &w, void (*routine)(World &, int32_t))
{
    for (int32_t k = 0; k < w.robot_top; ++k) {
        if (w.robots[k].alive)
            routine(w, k);
    }
}

void for_each_discus(World &w, void (*routine)(World &, int32_t))
{
    for (int32_t k = 0; k < w.discus_top; ++k) {
        if (w.discuses[k].alive)
            routine(w, k);
    }
}

int32_t robot_touching(const World &w, int32_t x, int32_t y, int32_t except)
{
    // Every robot that could touch a square at (x, y) stands within one line of it across and
    // down; the few listed there that do not touch are told apart by their places.
    const RobotIndex &index = w.robot_index;
    int32_t i = grid_line(x);
    int32_t j = grid_line(y);
    int32_t top = w.robot_top;
    for (int32_t s = 0; 64 * s < top; ++s) {
        uint64_t near =
            (index.in_column[i - 1][s] | index.in_column[i][s] | index.in_column[i + 1][s]) &
            (index.in_row[j - 1][s] | index.in_row[j][s] | index.in_row[j + 1][s]);
        // Lowest slot first, as a scan of the whole table would find them.
        for (; near != 0; near &= near - 1) {
            int32_t k = 64 * s + __builtin_ctzll(near);
            if (k >= top)
                return -1;
            const Actor &r = w.robots[k];
            if (k != except && r.alive && touches(x, y, r.x, r.y))
                return k;
        }
    }
    return -1;
}
