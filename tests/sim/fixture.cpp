#include "fixture.h"

#include <cstring>

World world;

void load_picture(std::initializer_list<const char *> rows)
{
    for (Cell &c : world.walls)
        c = CELL_WALL;
    memset(world.dirty, 0, sizeof world.dirty);
    world.robot_top = 0;
    rebuild_robot_index(world);
    world.discus_top = 0;
    world.turned = false;
    world.player = Actor{12, 12, DIR_UP, false};
    reset_heading_history(world);
    clear_sounds(world);
    const char *const *picture = rows.begin();
    int32_t height = static_cast<int32_t>(rows.size());
    for (int32_t i = 0; i < GRID_SIZE; ++i) {
        for (int32_t j = 0; j < height; ++j) {
            if (i >= static_cast<int32_t>(strlen(picture[j])))
                continue;
            char c = picture[j][i];
            world.walls[i + GRID_SIZE * j] = c == '#' ? CELL_WALL : CELL_FLOOR;
            if (c == '*')
                place_ball(centre(i), centre(j), DIR_UP);
            if (c == 'R')
                add_robot(world, i, j);
        }
    }
}

void place_ball(int32_t x, int32_t y, int32_t d)
{
    world.player = Actor{x, y, d, true};
}

int32_t place_robot(int32_t x, int32_t y, int32_t d)
{
    add_robot(world, 0, 0);
    int32_t k = world.robot_top - 1;
    world.robots[k] = Actor{x, y, d, true};
    rebuild_robot_index(world);
    return k;
}

std::vector<int> sounds_of(const World &w)
{
    return std::vector<int>(w.sounds.ids, w.sounds.ids + w.sounds.count);
}

void clear_sounds(World &w)
{
    w.sounds.count = 0;
}
