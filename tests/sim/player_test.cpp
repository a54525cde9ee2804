#include "base/random.h"
#include "base/sound.h"
#include "fixture.h"
#include "sim/levels.h"
#include "sim/player.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

std::vector<int32_t> history()
{
    return {world.heading_history[0], world.heading_history[1], world.heading_history[2],
            world.heading_history[3]};
}

TEST(PushHeading, MovesTheDirectionToTheFront)
{
    const struct {
        std::vector<Direction> pushes;
        std::vector<int32_t> after;
    } cases[] = {
        {{}, {DIR_UP, DIR_LEFT, DIR_DOWN, DIR_RIGHT}},
        {{DIR_RIGHT}, {DIR_RIGHT, DIR_UP, DIR_LEFT, DIR_DOWN}},
        {{DIR_RIGHT, DIR_UP}, {DIR_UP, DIR_RIGHT, DIR_LEFT, DIR_DOWN}},
        {{DIR_UP}, {DIR_UP, DIR_LEFT, DIR_DOWN, DIR_RIGHT}},
        {{DIR_DOWN, DIR_DOWN}, {DIR_DOWN, DIR_UP, DIR_LEFT, DIR_RIGHT}},
        {{DIR_UP, DIR_LEFT}, {DIR_LEFT, DIR_UP, DIR_DOWN, DIR_RIGHT}},
    };
    for (const auto &c : cases) {
        load_picture({});
        for (Direction d : c.pushes)
            push_heading(world, d);
        EXPECT_EQ(history(), c.after) << c.pushes.size() << " pushes";
    }
}

TEST(Player, FirstTickOfLevelOne)
{
    for (uint32_t seed : {1u, 99u}) {
        init_genrand(world.random, seed);
        load_level(world, 1);
        clear_sounds(world);
        start_tick(world, 0);
        ASSERT_EQ(world.discus_top, 1);
        EXPECT_EQ(world.discuses[0].x, 130) << "launched 24 ahead of the ball";
        finish_tick(world);
        EXPECT_EQ(world.player.x, 154);
        EXPECT_EQ(world.player.y, 36);
        EXPECT_EQ(world.player.dir, DIR_LEFT);
        EXPECT_EQ(world.player.alive, 1);
        EXPECT_EQ(world.turned, 0);
        EXPECT_EQ(history(), (std::vector<int32_t>{DIR_LEFT, DIR_UP, DIR_DOWN, DIR_RIGHT}));
        ASSERT_EQ(world.discus_top, 1);
        EXPECT_EQ(world.discuses[0].x, 126) << "and flown once in the same tick";
        EXPECT_EQ(world.discuses[0].y, 36);
        EXPECT_EQ(world.discuses[0].dir, DIR_LEFT);
        EXPECT_EQ(world.discuses[0].alive, 1);
        EXPECT_EQ(sounds_of(world), std::vector<int>{SOUND_DISCUS});
    }
}

TEST(Player, HeldDirectionsArePushedUpDownLeftRight)
{
    load_level(world, 1);
    world.robot_top = 0;
    start_tick(world, INPUT_LEFT | INPUT_RIGHT | INPUT_UP);
    EXPECT_EQ(world.player.dir, DIR_RIGHT);
    EXPECT_EQ(history(), (std::vector<int32_t>{DIR_RIGHT, DIR_LEFT, DIR_UP, DIR_DOWN}));
}

// Holding the reverse along level 1's top corridor: the ball never bounces while the corridor
// goes on, and at its end turns down rather than back.
TEST(Player, ReverseIsTriedLast)
{
    load_level(world, 1);
    world.robot_top = 0;
    run_tick(world, 0);
    int32_t ticks = 0;
    while (world.player.dir == DIR_LEFT && ticks < 100) {
        int32_t x_before = world.player.x;
        world.discus_top = 0;
        start_tick(world, INPUT_RIGHT);
        ++ticks;
        if (world.player.dir == DIR_LEFT) {
            ASSERT_EQ(world.player.x, x_before - 2);
            ASSERT_EQ(world.discus_top, 0);
            finish_tick(world);
            continue;
        }
        EXPECT_EQ(x_before, 36) << "turns only where the corridor ends";
        EXPECT_EQ(world.player.dir, DIR_DOWN);
        EXPECT_EQ(world.player.x, 36);
        EXPECT_EQ(world.player.y, 38);
        EXPECT_EQ(world.heading_history[0], DIR_DOWN);
        ASSERT_EQ(world.discus_top, 1);
        EXPECT_EQ(world.discuses[0].x, 36);
        EXPECT_EQ(world.discuses[0].y, 62);
        EXPECT_EQ(world.discuses[0].dir, DIR_DOWN);
    }
    EXPECT_EQ(world.player.dir, DIR_DOWN);
}

// Rolls the ball from its start until its direction changes or `ticks` run out; gives the
// x at which it stood when it turned, or -1.
int32_t roll_until_turn(int first_flags, int32_t ticks)
{
    run_tick(world, first_flags);
    for (int32_t t = 0; t < ticks; ++t) {
        int32_t x = world.player.x;
        int32_t dir = world.player.dir;
        run_tick(world, 0);
        if (world.player.dir != dir)
            return x;
        EXPECT_EQ(world.discus_top, 0) << "no launch without a turn";
    }
    return -1;
}

TEST(Player, BufferedTurnWaitsForTheCellCentre)
{
    // A press long before a two-cell-wide opening: the probe is off the centre line (and so
    // refused) where the leading corner already sees floor below.
    load_picture({"########", "#......#", "###..###", "###..###", "########"});
    place_ball(centre(6), centre(1), DIR_LEFT);
    EXPECT_EQ(roll_until_turn(INPUT_DOWN, 60), centre(4));
    EXPECT_EQ(world.player.dir, DIR_DOWN);
    EXPECT_EQ(world.player.y, centre(1) + 2);

    load_picture({"#####", "#...#", "#...#", "#####"});
    place_ball(38, 36, DIR_RIGHT);
    EXPECT_EQ(probe_player(world, DIR_UP), 0);
    EXPECT_EQ(probe_player(world, DIR_DOWN), 0);
    EXPECT_EQ(probe_player(world, DIR_LEFT), 1);
    EXPECT_EQ(probe_player(world, DIR_RIGHT), 1);
    EXPECT_EQ(world.player.alive, 1);
}

TEST(Player, CurrentDirectionFirstPassesOpenSides)
{
    load_picture({"########", "###.#..#", "#......#", "###.#..#", "########"});
    place_ball(centre(1), centre(2), DIR_RIGHT);
    push_heading(world, DIR_RIGHT);
    EXPECT_EQ(roll_until_turn(0, 200), centre(6)) << "only the dead end turns it";
    EXPECT_NE(world.player.dir, DIR_LEFT) << "a side is open at the end, so no bounce";
}

TEST(Player, DeadEndReversalIsATurn)
{
    load_picture({"#####", "#...#", "#####"});
    place_ball(centre(1), centre(1), DIR_RIGHT);
    for (int32_t t = 0; t < 24; ++t)
        run_tick(world, 0);
    ASSERT_EQ(world.player.x, centre(3));
    ASSERT_EQ(world.player.dir, DIR_RIGHT);
    ASSERT_EQ(world.discus_top, 0);
    clear_sounds(world);
    steer_player(world);
    EXPECT_EQ(world.player.dir, DIR_LEFT);
    EXPECT_EQ(world.turned, 1);
    move_player(world);
    EXPECT_EQ(world.turned, 0);
    EXPECT_EQ(world.player.x, centre(3) - 2);
    EXPECT_EQ(world.heading_history[0], DIR_LEFT);
    ASSERT_EQ(world.discus_top, 1);
    EXPECT_EQ(world.discuses[0].x, centre(3) - 26);
    EXPECT_EQ(world.discuses[0].dir, DIR_LEFT);
    EXPECT_EQ(sounds_of(world), std::vector<int>{SOUND_DISCUS});
}

TEST(Player, LaunchNeedsTheCellAfterTheNext)
{
    const struct {
        const char *row;
        int32_t discuses;
    } cases[] = {{"#..##", 0}, {"#...#", 1}};
    for (const auto &c : cases) {
        load_picture({"#####", c.row, "#####"});
        place_ball(centre(1), centre(1), DIR_UP);
        push_heading(world, DIR_RIGHT);
        clear_sounds(world);
        steer_player(world);
        move_player(world);
        EXPECT_EQ(world.player.dir, DIR_RIGHT) << c.row;
        EXPECT_EQ(world.player.x, 38) << c.row;
        EXPECT_EQ(world.heading_history[0], DIR_RIGHT) << c.row;
        ASSERT_EQ(world.discus_top, c.discuses) << c.row;
        if (c.discuses) {
            EXPECT_EQ(world.discuses[0].x, 62);
            EXPECT_EQ(world.discuses[0].y, 36);
            EXPECT_EQ(sounds_of(world), std::vector<int>{SOUND_DISCUS});
        } else {
            EXPECT_TRUE(sounds_of(world).empty()) << c.row;
        }
    }
}

TEST(Player, LaunchOntoRobotsDestroysTheLowestTouchingSlot)
{
    // The ball turns right at (36, 36); the launch target is (62, 36).
    const struct {
        std::vector<std::pair<int32_t, int32_t>> robots;
        int32_t destroyed;
    } cases[] = {
        {{{156, 84}, {86, 36}, {84, 60}}, 1},
        {{{88, 36}, {156, 84}, {84, 60}}, 2},
        {{{64, 60}, {86, 36}}, 0},
    };
    for (const auto &c : cases) {
        load_picture({"#########", "#.......#", "#.......#", "#.......#", "#########"});
        place_ball(centre(1), centre(1), DIR_UP);
        for (const auto &r : c.robots)
            place_robot(r.first, r.second, DIR_UP);
        push_heading(world, DIR_RIGHT);
        clear_sounds(world);
        steer_player(world);
        move_player(world);
        EXPECT_EQ(world.player.alive, 1);
        EXPECT_EQ(world.player.dir, DIR_RIGHT);
        EXPECT_EQ(world.discus_top, 0);
        EXPECT_EQ(sounds_of(world), std::vector<int>{SOUND_ROBOT});
        for (int32_t k = 0; k < static_cast<int32_t>(c.robots.size()); ++k)
            EXPECT_EQ(world.robots[k].alive, k != c.destroyed) << "slot " << k;
    }
}

TEST(Player, ProbeReachingARobotLosesTheBall)
{
    // The ball rolls right through the junction at (84, 36); down is first in its history.
    const struct {
        const char *what;
        const char *below;
        int32_t robot_x, robot_y;
        int32_t lost;
    } cases[] = {
        {"robot by the side not yet taken", "###.###", 84, 62, 1},
        {"same robot behind a wall", "#######", 84, 62, 0},
        {"diagonal neighbour of the probe", "###.###", 108, 62, 1},
        {"26 below the probe", "###.###", 84, 64, 0},
        {"26 beside the probe", "###.###", 110, 40, 0},
    };
    for (const auto &c : cases) {
        load_picture({"#######", "#.....#", c.below, "###.###", "#######"});
        place_ball(centre(3), centre(1), DIR_RIGHT);
        place_robot(c.robot_x, c.robot_y, DIR_UP);
        push_heading(world, DIR_DOWN);
        clear_sounds(world);
        steer_player(world);
        move_player(world);
        EXPECT_EQ(world.player.alive, !c.lost) << c.what;
        EXPECT_EQ(world.turned, 0) << c.what;
        EXPECT_TRUE(sounds_of(world).empty() || !c.lost) << c.what;
        if (!c.lost)
            continue;
        EXPECT_EQ(world.player.x, centre(3)) << "a lost ball does not move: " << c.what;
        EXPECT_EQ(world.player.dir, DIR_RIGHT) << c.what;
        EXPECT_EQ(world.dirty[3 + 19], 1) << c.what;
        EXPECT_EQ(world.discus_top, 0) << c.what;
        run_tick(world, INPUT_LEFT);
        EXPECT_EQ(world.player.x, centre(3)) << "a lost ball stays put: " << c.what;
        EXPECT_EQ(probe_player(world, DIR_LEFT), 0) << c.what;
    }
}

} // namespace
