#include "fixture.h"
#include "level_numbers.h"
#include "sim/levels.h"
#include "sim/world.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Robots on each map for passes 0 to 5, and the ball's start cell, as the level table lists them.
const struct {
    int32_t robots[6];
    int32_t start_column;
    int32_t start_row;
} MAP_TABLE[LEVEL_COUNT] = {
    {{3, 7, 9, 11, 13, 15}, 6, 1},    {{4, 7, 10, 11, 13, 16}, 7, 6},
    {{4, 7, 9, 10, 11, 14}, 9, 10},   {{6, 8, 10, 13, 14, 16}, 9, 10},
    {{6, 9, 11, 14, 16, 18}, 9, 9},   {{7, 10, 12, 13, 15, 17}, 9, 10},
    {{6, 9, 10, 13, 14, 16}, 9, 8},   {{8, 10, 12, 14, 16, 18}, 11, 7},
    {{8, 10, 12, 14, 16, 19}, 12, 9}, {{8, 9, 10, 11, 12, 17}, 3, 14},
};

// Leaves traces of an earlier attempt so that load_level has to overwrite them.
void dirty_up_the_world()
{
    memset(world.walls, 1, sizeof world.walls);
    memset(world.dirty, 0, sizeof world.dirty);
    world.player = Actor{200, 202, DIR_RIGHT, 0};
    world.robot_top = 40;
    world.discus_top = 12;
    world.discuses[0] = Actor{100, 100, DIR_LEFT, 1};
    world.turned = 1;
    world.heading_history[0] = DIR_RIGHT;
    world.heading_history[1] = DIR_DOWN;
    world.heading_history[2] = DIR_LEFT;
    world.heading_history[3] = DIR_UP;
}

TEST(LoadLevel, EveryMapAndPass)
{
    for (int32_t map = 0; map < LEVEL_COUNT; ++map) {
        const char *text = level_map(map);
        for (int32_t pass = 0; pass <= 6; ++pass) {
            int32_t level = map + 1 + LEVEL_COUNT * pass;
            SCOPED_TRACE(::testing::Message() << "level " << level);
            dirty_up_the_world();
            load_level(world, level);

            EXPECT_EQ(world.robot_top, MAP_TABLE[map].robots[pass < 5 ? pass : 5]);
            EXPECT_EQ(world.discus_top, 0);
            EXPECT_EQ(world.turned, 0);
            EXPECT_EQ(world.heading_history[0], DIR_UP);
            EXPECT_EQ(world.heading_history[1], DIR_LEFT);
            EXPECT_EQ(world.heading_history[2], DIR_DOWN);
            EXPECT_EQ(world.heading_history[3], DIR_RIGHT);
            EXPECT_EQ(world.player.x, 24 * MAP_TABLE[map].start_column + 12);
            EXPECT_EQ(world.player.y, 24 * MAP_TABLE[map].start_row + 12);
            EXPECT_EQ(world.player.dir, DIR_UP);
            EXPECT_EQ(world.player.alive, 1);
            for (int32_t cell = 0; cell < CELL_COUNT; ++cell) {
                ASSERT_EQ(world.walls[cell], text[cell] == '#' ? 1 : 0) << "cell " << cell;
                ASSERT_EQ(world.dirty[cell], 1) << "cell " << cell;
            }
            // Slots follow the column-major scan, and every robot stands facing up on its cell.
            int32_t previous = -1;
            for (int32_t k = 0; k < world.robot_top; ++k) {
                const Actor &r = world.robots[k];
                ASSERT_EQ(r.x % 24, 12);
                ASSERT_EQ(r.y % 24, 12);
                int32_t i = r.x / 24;
                int32_t j = r.y / 24;
                char c = text[i + 19 * j];
                EXPECT_TRUE(c == '$' || (c >= '1' && c - '0' <= pass))
                    << "slot " << k << " on '" << c << "'";
                EXPECT_GT(i * 19 + j, previous) << "slot " << k;
                previous = i * 19 + j;
                EXPECT_EQ(r.dir, DIR_UP);
                EXPECT_EQ(r.alive, 1);
            }
        }
    }
}

TEST(LoadLevel, MapsAreClosedAndHaveOneStart)
{
    for (int32_t map = 0; map < LEVEL_COUNT; ++map) {
        const char *text = level_map(map);
        int32_t starts = 0;
        for (int32_t cell = 0; cell < CELL_COUNT; ++cell) {
            int32_t i = cell % 19;
            int32_t j = cell / 19;
            ASSERT_NE(strchr(".#$*12345", text[cell]), nullptr)
                << "map " << map << " cell " << cell;
            if (i == 0 || j == 0 || i == 18 || j == 18) {
                EXPECT_EQ(text[cell], '#') << "map " << map << " cell " << cell;
            }
            starts += text[cell] == '*';
        }
        EXPECT_EQ(starts, 1) << "map " << map;
    }
}

TEST(LoadLevel, SlotOrderExamples)
{
    // Map 0 on pass 0 (level 1), with all its robots on pass 5 (level 51), and the same on
    // pass 6 (level 61), where no more come.
    const struct {
        int32_t map, pass, slot, column, row;
    } cases[] = {
        {0, 0, 0, 6, 13}, {0, 0, 1, 8, 6},   {0, 0, 2, 13, 11},
        {0, 5, 0, 1, 6},  {0, 5, 14, 17, 2}, {0, 6, 14, 17, 2},
    };
    for (const auto &c : cases) {
        int32_t level = level_for(c.map, c.pass);
        load_level(world, level);
        EXPECT_EQ(world.robots[c.slot].x, 24 * c.column + 12)
            << "level " << level << " slot " << c.slot;
        EXPECT_EQ(world.robots[c.slot].y, 24 * c.row + 12)
            << "level " << level << " slot " << c.slot;
    }
    load_level(world, 1);
    EXPECT_EQ(world.player.x, 156);
    EXPECT_EQ(world.player.y, 36);
}

} // namespace
