#include "sim/levels.h"

#include "base/fatal.h"
#include "sim/actors.h"

// Legend: '.' floor, '#' wall, '$' a robot on every pass, '*' the ball's start,
// '1'..'5' a robot from that pass on.
// The maps themselves are kept in mazes.txt; the build checks them and writes them out here.
static const char LEVEL_MAPS[LEVEL_COUNT * CELL_COUNT + 1] =
#include "sim/mazes.inc"
    ;

const char *level_map(int32_t m)
{
    return LEVEL_MAPS + m * CELL_COUNT;
}

static void place_player(World &w, int32_t i, int32_t j)
{
    w.player.x = CELL_SIZE * i + HALF_CELL;
    w.player.y = CELL_SIZE * j + HALF_CELL;
    w.player.dir = DIR_UP;
    w.player.alive = true;
}

// Returns the cell's wall after placing whatever the character puts there.
static Cell set_up_cell(World &w, char c, int32_t i, int32_t j, int32_t pass)
{
    switch (c) {
    case '#':
        return CELL_WALL;
    case '.':
        return CELL_FLOOR;
    case '*':
        place_player(w, i, j);
        return CELL_FLOOR;
    case '$':
        add_robot(w, i, j);
        return CELL_FLOOR;
    case '1':
    case '2':
    case '3':
    case '4':
    case '5':
        if (c - '0' <= pass)
            add_robot(w, i, j);
        return CELL_FLOOR;
    default:
        fatal("Table is inconsistent");
    }
}

void load_level(World &w, int32_t level)
{
    int32_t n = level - 1;
    int32_t pass = n / LEVEL_COUNT;
    const char *map = level_map(n % LEVEL_COUNT);
    clear_world(w);
    // Column-major on purpose: this scan numbers the robot slots, and slot order decides
    // who moves first and which robot a discus hits.
    for (int32_t i = 0; i < GRID_SIZE; ++i) {
        for (int32_t j = 0; j < GRID_SIZE; ++j) {
            int32_t cell = i + GRID_SIZE * j;
            w.walls[cell] = set_up_cell(w, map[cell], i, j, pass);
            w.dirty[cell] = true;
        }
    }
}
