#include "sim/levels.h"

#include "base/fatal.h"
#include "sim/world.h"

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

static void place_player(int32_t i, int32_t j)
{
    world.player.x = CELL_SIZE * i + 12;
    world.player.y = CELL_SIZE * j + 12;
    world.player.dir = DIR_UP;
    world.player.alive = 1;
}

// Returns the cell's wall byte after placing whatever the character puts there.
static uint8_t set_up_cell(char c, int32_t i, int32_t j, int32_t pass)
{
    switch (c) {
    case '#':
        return 1;
    case '.':
        return 0;
    case '*':
        place_player(i, j);
        return 0;
    case '$':
        add_robot(i, j);
        return 0;
    case '1':
    case '2':
    case '3':
    case '4':
    case '5':
        if (c - '0' <= pass)
            add_robot(i, j);
        return 0;
    default:
        fatal("Table is inconsistent");
    }
}

void load_level(int32_t level)
{
    int32_t n = level - 1;
    int32_t pass = n / LEVEL_COUNT;
    const char *map = level_map(n % LEVEL_COUNT);
    world.robot_top = 0;
    rebuild_robot_index();
    world.discus_top = 0;
    world.turned = 0;
    reset_heading_history();
    // Column-major on purpose: this scan numbers the robot slots, and slot order decides
    // who moves first and which robot a discus hits.
    for (int32_t i = 0; i < GRID_SIZE; ++i) {
        for (int32_t j = 0; j < GRID_SIZE; ++j) {
            int32_t cell = i + GRID_SIZE * j;
            world.walls[cell] = set_up_cell(map[cell], i, j, pass);
            world.dirty[cell] = 1;
        }
    }
}
