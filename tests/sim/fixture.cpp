#include "fixture.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

World world;

void load_picture(std::initializer_list<const char *> rows)
{
    clear_world(world);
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

void place_ball(int32_t x, int32_t y, Direction d)
{
    world.player = Actor{x, y, d, true};
}

int32_t place_robot(int32_t x, int32_t y, Direction d)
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

static bool same_actor(const Actor &a, const Actor &b)
{
    return a.x == b.x && a.y == b.y && a.dir == b.dir && a.alive == b.alive;
}

template <typename T>
static bool same_value(const T &a, const T &b)
{
    return a == b;
}

template <typename T, size_t N>
static bool same_value(const T (&a)[N], const T (&b)[N])
{
    return std::equal(a, a + N, b);
}

// The first slot at which the tables differ; -1 when none does.
template <typename T, size_t N, typename Same>
static int32_t differs_at(const T (&a)[N], const T (&b)[N], Same same)
{
    for (size_t k = 0; k < N; ++k)
        if (!same(a[k], b[k]))
            return static_cast<int32_t>(k);
    return -1;
}

template <typename T, size_t N>
static int32_t differs_at(const T (&a)[N], const T (&b)[N])
{
    return differs_at(a, b, [](const T &x, const T &y) { return same_value(x, y); });
}

template <typename T>
static int32_t differs(const T &a, const T &b)
{
    return same_value(a, b) ? -1 : 0;
}

::testing::AssertionResult same_world(const World &a, const World &b)
{
    const RobotIndex &i = a.robot_index, &j = b.robot_index;
    const struct {
        const char *field;
        int32_t at;
    } fields[] = {
        {"walls", differs_at(a.walls, b.walls)},
        {"dirty", differs_at(a.dirty, b.dirty)},
        {"player", same_actor(a.player, b.player) ? -1 : 0},
        {"robots", differs_at(a.robots, b.robots, same_actor)},
        {"discuses", differs_at(a.discuses, b.discuses, same_actor)},
        {"robot_top", differs(a.robot_top, b.robot_top)},
        {"discus_top", differs(a.discus_top, b.discus_top)},
        {"turned", differs(a.turned, b.turned)},
        {"heading_history", differs_at(a.heading_history, b.heading_history)},
        {"robot_index.in_column", differs_at(i.in_column, j.in_column)},
        {"robot_index.in_row", differs_at(i.in_row, j.in_row)},
        {"robot_index.listed_column", differs_at(i.listed_column, j.listed_column)},
        {"robot_index.listed_row", differs_at(i.listed_row, j.listed_row)},
        {"random", differs(a.random, b.random)},
        {"sounds.count", differs(a.sounds.count, b.sounds.count)},
        {"sounds.ids", differs_at(a.sounds.ids, b.sounds.ids)},
    };
    for (const auto &f : fields)
        if (f.at >= 0)
            return ::testing::AssertionFailure() << f.field << " differ at " << f.at;
    return ::testing::AssertionSuccess();
}
