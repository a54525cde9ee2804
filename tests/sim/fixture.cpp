#include "fixture.h"

#include <cstring>

void load_picture(std::initializer_list<const char *> rows)
{
    memset(world.walls, 1, sizeof world.walls);
    memset(world.dirty, 0, sizeof world.dirty);
    world.robot_top = 0;
    rebuild_robot_index();
    world.discus_top = 0;
    world.turned = 0;
    world.player = Actor{12, 12, DIR_UP, 0};
    reset_heading_history();
    const char *const *picture = rows.begin();
    int32_t height = static_cast<int32_t>(rows.size());
    for (int32_t i = 0; i < GRID_SIZE; ++i) {
        for (int32_t j = 0; j < height; ++j) {
            if (i >= static_cast<int32_t>(strlen(picture[j])))
                continue;
            char c = picture[j][i];
            world.walls[i + GRID_SIZE * j] = c == '#';
            if (c == '*')
                place_ball(centre(i), centre(j), DIR_UP);
            if (c == 'R')
                add_robot(i, j);
        }
    }
}

void place_ball(int32_t x, int32_t y, int32_t d)
{
    world.player = Actor{x, y, d, 1};
}

int32_t place_robot(int32_t x, int32_t y, int32_t d)
{
    add_robot(0, 0);
    int32_t k = world.robot_top - 1;
    world.robots[k] = Actor{x, y, d, 1};
    rebuild_robot_index();
    return k;
}
