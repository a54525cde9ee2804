/*
 * Checks how robots choose directions and walk, and how discuses fly, hit and end, in small
 * hand-drawn mazes on the shared `world`. Each test loads a picture, places actors, runs the
 * choose and step passes or a single call, then reads back the tables, dirty flags and sounds.
 * Loading comes before placing, because slot numbers are counted from an empty table. Where
 * choices are random, the generator gets a fixed seed so that a run repeats exactly. Positions are
 * centres: cell n is centred at 12 + 24 * n, so `centre(1)` is 36.
 */
#include "base/random.h"
#include "base/sound.h"
#include "fixture.h"
#include "sim/robots.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <set>
#include <vector>

namespace {

// One tick of the robots alone, as the play loop runs them.
void robots_tick()
{
    // Every robot settles its direction before one of them moves, so all choices in a tick see the
    // positions left by the previous tick. In a single pass, later slots would choose against
    // robots that had already moved.
    for_each_robot(world, robot_choose);
    for_each_robot(world, robot_step);
}

TEST(Robot, TurnsOnlyOnTheCentreLine)
{
    // A corridor down column 3 with side openings at rows 3 and 5; the robot starts between
    // centres and walks down.
    int32_t turns = 0;
    for (uint32_t seed = 0; seed < 40; ++seed) {
        init_genrand(world.random, seed);
        load_picture({"#######", "###.###", "###.###", "#.....#", "###.###", "#.....#", "###.###",
                      "#######"});
        // The start is y 38 and a robot moves 2 at a time, so the walk down lands exactly on the
        // centres 60, 84, 108 and so on.
        place_robot(centre(3), centre(1) + 2, DIR_DOWN);
        for (int32_t t = 0; t < 80; ++t) {
            Actor before = world.robots[0];
            robots_tick();
            const Actor &r = world.robots[0];
            bool on_centre = before.x % 24 == 12 && before.y % 24 == 12;
            // Directions are numbered 0 to 3 round the circle, so two further on modulo 4 is a
            // reversal. Those are let through, since the rule under test concerns turns aside.
            if (r.dir != before.dir && (r.dir + 2) % 4 != before.dir) {
                ASSERT_TRUE(on_centre)
                    << "turned aside at (" << before.x << ", " << before.y << ")";
                ++turns;
            }
        }
    }
    EXPECT_GT(turns, 40) << "the robots did reach the side openings";
}

TEST(Robot, ChoiceAtDeadEndsCornersAndCrossings)
{
    const struct {
        const char *what;
        std::vector<const char *> picture; // the robot stands on the centre of cell (2, 2)
        Direction facing;
        std::set<int32_t> allowed;
    } cases[] = {
        {"dead end turns back",
         {"#####", "#####", "##..#", "#####", "#####"},
         DIR_LEFT,
         {DIR_RIGHT}},
        {"corner takes the open side",
         {"#####", "#####", "##..#", "##.##", "#####"},
         DIR_LEFT,
         {DIR_DOWN}},
        {"crossing never turns back",
         {"#####", "##.##", "#...#", "##.##", "#####"},
         DIR_LEFT,
         {DIR_LEFT, DIR_UP, DIR_DOWN}},
        {"straight corridor goes on",
         {"#####", "#####", "#...#", "#####", "#####"},
         DIR_RIGHT,
         {DIR_RIGHT}},
    };
    for (const auto &c : cases) {
        std::set<int32_t> seen;
        for (uint32_t seed = 0; seed < 60; ++seed) {
            init_genrand(world.random, seed);
            load_picture({c.picture[0], c.picture[1], c.picture[2], c.picture[3], c.picture[4]});
            place_robot(centre(2), centre(2), c.facing);
            robot_choose(world, 0);
            seen.insert(world.robots[0].dir);
            EXPECT_EQ(world.robots[0].x, centre(2)) << "choosing never moves: " << c.what;
        }
        // Comparing whole sets tests both sides: a forbidden direction under any of the 60 seeds
        // fails, and so does an allowed one that no seed produced.
        EXPECT_EQ(seen, c.allowed) << c.what;
    }
}

TEST(Robot, HeadOnMeetingKeepsTwentySixApart)
{
    for (int32_t gap = 2; gap <= 12; ++gap) {
        init_genrand(world.random, static_cast<uint32_t>(gap));
        load_picture({"###################", "#.................#", "###################"});
        int32_t a = place_robot(centre(2), centre(1), DIR_RIGHT);
        // They start 4 * gap + 24 apart: 32 for gap 2, 72 for gap 12. Both walk 2 a tick, so even
        // the widest gap closes to 28 in 11 ticks.
        int32_t b = place_robot(centre(2) + 2 * gap * 2 + 24, centre(1), DIR_LEFT);
        int32_t closest = 1000;
        bool turned_back = false;
        for (int32_t t = 0; t < 60; ++t) {
            robots_tick();
            closest = std::min(closest, std::abs(world.robots[b].x - world.robots[a].x));
            // Once set, the flag stays set. Robot a starts one cell from the corridor's left end,
            // so after turning back it can reach that end and turn again before the loop is over.
            turned_back = turned_back ||
                          (world.robots[a].dir == DIR_LEFT && world.robots[b].dir == DIR_RIGHT);
        }
        // Squares 24 apart count as touching and positions change by 2, so 26 is the closest clear
        // distance.
        EXPECT_GE(closest, 26) << "gap " << gap;
        EXPECT_LE(closest, 28) << "gap " << gap << ": they did meet";
        EXPECT_TRUE(turned_back) << "gap " << gap;
    }
}

// At x 36 and 60 the robots are 24 apart and already touch. A step up or down leaves x at 24 and y
// at 2, still touching, so it is refused although the floor is open. Moving robot 1 right makes
// the distance 26, which is clear.
TEST(Robot, NeighboursOnCellCentresMayOnlyMoveApart)
{
    load_picture({"#####", "#...#", "#...#", "#...#", "#####"});
    place_robot(centre(1), centre(2), DIR_UP);
    place_robot(centre(2), centre(2), DIR_UP);
    EXPECT_EQ(probe_robot(world, 0, DIR_RIGHT), 0);
    EXPECT_EQ(probe_robot(world, 0, DIR_UP), 0);
    EXPECT_EQ(probe_robot(world, 0, DIR_DOWN), 0);
    EXPECT_EQ(probe_robot(world, 1, DIR_LEFT), 0);
    EXPECT_EQ(probe_robot(world, 1, DIR_RIGHT), 1);
    world.robots[0].alive = 0;
    EXPECT_EQ(probe_robot(world, 1, DIR_LEFT), 1) << "a dead robot is no obstacle";
}

// Each robot has a wall behind it and the other in front, so neither moves nor turns. The draws
// must still happen, or a blocked robot would shift the random sequence for whatever draws next.
TEST(Robot, BoxedInStillDrawsTwoNumbers)
{
    load_picture({"#####", "#####", "##..#", "#####", "#####"});
    place_robot(centre(2), centre(2), DIR_RIGHT);
    place_robot(centre(3), centre(2), DIR_LEFT);
    init_genrand(world.random, 7);
    for (int32_t t = 0; t < 10; ++t)
        robots_tick();
    EXPECT_EQ(world.robots[0].x, centre(2));
    EXPECT_EQ(world.robots[0].dir, DIR_RIGHT);
    EXPECT_EQ(world.robots[1].x, centre(3));
    EXPECT_EQ(world.robots[1].dir, DIR_LEFT);
    int32_t next = random_below(world.random, 1 << 30);
    init_genrand(world.random, 7);
    // Two robots, two draws and ten ticks make 40 draws to replay. Their values are dropped,
    // because it is their number that sets where the generator stands.
    for (int32_t n = 0; n < 2 * 2 * 10; ++n)
        random_below(world.random, 3);
    EXPECT_EQ(next, random_below(world.random, 1 << 30));
}

TEST(Robot, WalksIntoTheBall)
{
    load_picture({"#####", "#...#", "#####"});
    place_ball(centre(2), centre(1), DIR_UP);
    place_robot(centre(1), centre(1), DIR_RIGHT);
    // The ball is 24 away, a distance at which another robot would block the step.
    EXPECT_EQ(probe_robot(world, 0, DIR_RIGHT), 1);
    robot_step(world, 0);
    EXPECT_EQ(world.robots[0].x, centre(1) + 2);
    EXPECT_EQ(world.dirty[1 + 19], 1);
    EXPECT_EQ(world.dirty[2 + 19], 1);
}

TEST(Discus, FailedStepEndsItWhereItStands)
{
    // A discus moves 4 and its centre must stay within 12 to 443: 440 + 4 is 444 and ends it, 436
    // + 4 is 440 and does not. Column 4 begins at 96 and a square reaches 12 from its centre, so
    // from 82 the step would reach 98, from 78 just 94.
    const struct {
        const char *what;
        int32_t x, y;
        Direction d;
        int32_t ends;
    } cases[] = {
        {"below 12", 14, 100, DIR_LEFT, 1},
        {"above 443", 440, 100, DIR_RIGHT, 1},
        {"top edge", 100, 14, DIR_UP, 1},
        {"bottom edge", 100, 442, DIR_DOWN, 1},
        {"into a wall", 82, 228, DIR_RIGHT, 1},
        {"open floor", 436, 100, DIR_RIGHT, 0},
        {"just short of the wall", 78, 228, DIR_RIGHT, 0},
    };
    for (const auto &c : cases) {
        // All floor but the cell (4, 9).
        load_picture({});
        // The border is cleared too, so the edge cases end on the playfield limits and not on a
        // wall.
        memset(world.walls, 0, sizeof world.walls);
        world.walls[4 + 19 * 9] = CELL_WALL;
        ASSERT_EQ(add_discus(world, c.x, c.y, c.d), 1);
        // `add_discus` marks cells itself; wiping them means the mark checked below comes from the
        // step.
        memset(world.dirty, 0, sizeof world.dirty);
        for_each_discus(world, discus_step);
        int32_t dx = 0;
        int32_t dy = 0;
        advance(dx, dy, c.d, 4);
        EXPECT_EQ(world.discuses[0].alive, !c.ends) << c.what;
        EXPECT_EQ(world.discus_top, c.ends ? 0 : 1) << c.what;
        EXPECT_EQ(world.discuses[0].x, c.x + (c.ends ? 0 : dx)) << c.what;
        EXPECT_EQ(world.discuses[0].y, c.y + (c.ends ? 0 : dy)) << c.what;
        EXPECT_EQ(world.dirty[cell_of(c.x) + 19 * cell_of(c.y)], 1)
            << "old place redrawn: " << c.what;
    }
}

TEST(Discus, HitsTheLowestTouchingRobotOnly)
{
    const struct {
        const char *what;
        std::vector<std::pair<int32_t, int32_t>> robots;
        int32_t start_x;   // the discus flies right from (start_x, 100)
        int32_t destroyed; // -1: none
        int32_t flies_on;
        int32_t ends_at_x;
    } cases[] = {
        {"two touching", {{300, 300}, {128, 100}, {104, 124}}, 100, 1, 0, 100},
        {"only the higher slot touches", {{130, 100}, {300, 300}, {104, 124}}, 100, 2, 0, 100},
        {"26 away", {{130, 100}, {104, 126}}, 100, -1, 1, 104},
        // Its next step would both enter the wall and touch the robot: the wall comes first.
        {"behind a wall", {{160, 100}}, 132, -1, 0, 132},
    };
    for (const auto &c : cases) {
        load_picture({});
        memset(world.walls, 0, sizeof world.walls);
        world.walls[6 + 19 * 3] = CELL_WALL; // x 156..179, y 84..107
        for (const auto &r : c.robots)
            place_robot(r.first, r.second, DIR_UP);
        ASSERT_EQ(add_discus(world, c.start_x, 100, DIR_RIGHT), 1);
        place_ball(108, 100, DIR_UP);                        // a discus flies over the ball
        ASSERT_EQ(add_discus(world, 104, 100, DIR_LEFT), 1); // and over another discus
        clear_sounds(world);
        // The step tries x 104. In the first case robots 1 and 2 are both 24 from there and the
        // lower slot is destroyed. The discus ends at 100, since a hit cancels the move.
        discus_step(world, 0);
        for (int32_t k = 0; k < static_cast<int32_t>(c.robots.size()); ++k)
            EXPECT_EQ(world.robots[k].alive, k != c.destroyed) << c.what << " slot " << k;
        EXPECT_EQ(sounds_of(world).size(), c.destroyed >= 0 ? 1u : 0u) << c.what;
        EXPECT_EQ(world.discuses[0].alive, c.flies_on) << c.what;
        EXPECT_EQ(world.discuses[0].x, c.ends_at_x) << c.what;
        EXPECT_EQ(world.player.alive, 1) << c.what;
        EXPECT_EQ(world.discuses[1].alive, 1) << c.what;
    }
}

} // namespace
