#include "sim/world.h"

#include "base/fatal.h"
#include "base/sound.h"

World world;
int32_t heading_history[4] = {DIR_UP, DIR_LEFT, DIR_DOWN, DIR_RIGHT};

void reset_heading_history()
{
    heading_history[0] = DIR_UP;
    heading_history[1] = DIR_LEFT;
    heading_history[2] = DIR_DOWN;
    heading_history[3] = DIR_RIGHT;
}

int32_t cell_of(int32_t v)
{
    return (v - HALF_CELL) / CELL_SIZE;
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
    ++world.robot_top;
}

void destroy_robot(int32_t k)
{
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

void advance(int32_t &x, int32_t &y, int32_t d, int32_t n)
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

int32_t aligned_for(int32_t x, int32_t y, int32_t d)
{
    int32_t across = (d == DIR_UP || d == DIR_DOWN) ? x : y;
    return across % CELL_SIZE == HALF_CELL;
}

int32_t in_playfield(int32_t x, int32_t y)
{
    return x >= CENTRE_MIN && x <= CENTRE_MAX && y >= CENTRE_MIN && y <= CENTRE_MAX;
}

int32_t blocked_by_wall(int32_t x, int32_t y, int32_t d)
{
    int32_t i = cell_of(d == DIR_RIGHT ? x + CELL_SIZE - 1 : x);
    int32_t j = cell_of(d == DIR_DOWN ? y + CELL_SIZE - 1 : y);
    return world.walls[i + GRID_SIZE * j] != 0;
}

int32_t touches(int32_t ax, int32_t ay, int32_t bx, int32_t by)
{
    return bx + HALF_CELL >= ax - HALF_CELL && by + HALF_CELL >= ay - HALF_CELL &&
           ax + HALF_CELL >= bx - HALF_CELL && ay + HALF_CELL >= by - HALF_CELL;
}

int32_t step_is_open(int32_t &x, int32_t &y, int32_t d, int32_t n)
{
    advance(x, y, d, n);
    return in_playfield(x, y) && !blocked_by_wall(x, y, d);
}

int32_t robot_touching(int32_t x, int32_t y, int32_t except)
{
    for (int32_t k = 0; k < world.robot_top; ++k) {
        const Actor &r = world.robots[k];
        if (k != except && r.alive && touches(x, y, r.x, r.y))
            return k;
    }
    return -1;
}
