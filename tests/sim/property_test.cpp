// Long random games on every level: the rules that hold after every tick, whatever happens.
#include "base/random.h"
#include "base/sound.h"
#include "fixture.h"
#include "sim/levels.h"
#include "sim/player.h"
#include "sim/robots.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <random>

namespace {

// Every cell under the square is floor: actors stay on the open floor, whole.
bool square_on_floor(const Actor &a)
{
    // An actor's position is its centre and its square covers x - 12 to x + 11. At x = 36 that is
    // 24 to 47, all in column 1; at 38 it is 26 to 49, columns 1 and 2. The square is no larger
    // than a cell, so its four corners find all the cells it covers.
    int32_t left = (a.x - 12) / 24;
    int32_t right = (a.x + 11) / 24;
    int32_t top = (a.y - 12) / 24;
    int32_t bottom = (a.y + 11) / 24;
    return !world.walls[left + 19 * top] && !world.walls[right + 19 * top] &&
           !world.walls[left + 19 * bottom] && !world.walls[right + 19 * bottom];
}

// The same four corners, looked up in the redraw flags. After a move it has to hold for the old
// square, to wipe the actor, and for the new one, to draw it.
bool square_dirty(const Actor &a)
{
    int32_t left = (a.x - 12) / 24;
    int32_t right = (a.x + 11) / 24;
    int32_t top = (a.y - 12) / 24;
    int32_t bottom = (a.y + 11) / 24;
    return world.dirty[left + 19 * top] && world.dirty[right + 19 * top] &&
           world.dirty[left + 19 * bottom] && world.dirty[right + 19 * bottom];
}

::testing::AssertionResult actor_ok(const char *what, int32_t k, const Actor &a)
{
    // Comes first because the wall check turns the position into array indexes, which stay in
    // range only inside the playfield. Steps are even, so an odd coordinate is an error by itself.
    if (a.x % 2 || a.y % 2 || !in_playfield(a.x, a.y))
        return ::testing::AssertionFailure()
               << what << " " << k << " at (" << a.x << ", " << a.y << ")";
    if (!square_on_floor(a))
        return ::testing::AssertionFailure()
               << what << " " << k << " on a wall at (" << a.x << ", " << a.y << ")";
    if (!aligned_for(a.x, a.y, a.dir))
        return ::testing::AssertionFailure() << what << " " << k << " off its line at (" << a.x
                                             << ", " << a.y << ") dir " << a.dir;
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult top_rule(const char *what, const Actor *table, int32_t top)
{
    // The top is one past the last live slot. Dead slots below it are allowed, but the one right
    // under it must be alive; an empty table has top 0 and no slot to look at.
    if (top < 0 || top > 255 || (top > 0 && !table[top - 1].alive))
        return ::testing::AssertionFailure() << what << " top " << top;
    return ::testing::AssertionSuccess();
}

// Adds both axes, so a diagonal slip shows: 2 across and 2 down counts as 4, more than the ball's
// step.
int32_t moved_by(const Actor &before, const Actor &after)
{
    return std::abs(after.x - before.x) + std::abs(after.y - before.y);
}

// One tick of this many is played twice, on the world and on a copy of it.
constexpr int32_t TWIN_EVERY = 8;

// Held directions change now and then, as a player's would.
struct Script {
    // The keys have a generator of their own, so drawing them does not disturb world.random. About
    // one call in eight picks a new mix of the four low flag bits, which may be no key at all;
    // otherwise the last mix stays held.
    std::mt19937 chance;
    int flags = 0;
    int next()
    {
        if (chance() % 8 == 0)
            flags = static_cast<int>(chance() % 16);
        return flags;
    }
};

// Plays `ticks` ticks of `level`, checking everything after each. Returns the robots destroyed.
int32_t play_and_check(int32_t level, uint32_t seed, int32_t ticks)
{
    init_genrand(world.random, seed);
    load_level(world, level);
    // Seeded from the arguments alone, so a failing level and seed can be replayed exactly. The
    // product may wrap, which is harmless in unsigned arithmetic.
    Script script{std::mt19937(seed * 7919u + static_cast<uint32_t>(level)), 0};
    int32_t destroyed = 0;
    // The world as the tick found it, and now and then a twin the same tick is played on.
    static World before;
    static World twin;
    bool touching_before[MAX_ROBOTS][20];
    for (int32_t t = 0; t < ticks; ++t) {
        SCOPED_TRACE(::testing::Message()
                     << "level " << level << " seed " << seed << " tick " << t);
        int32_t live_before = 0;
        for (int32_t a = 0; a < world.robot_top; ++a) {
            live_before += world.robots[a].alive != 0;
            // Robots that touched when the tick began are excused from the meeting check further
            // down. Partners are limited to the first 20 slots, the width of the table.
            for (int32_t b = 0; b < 20 && b < world.robot_top; ++b)
                touching_before[a][b] = touches(world.robots[a].x, world.robots[a].y,
                                                world.robots[b].x, world.robots[b].y);
        }
        // Cleared so that the flags and sounds found later come from this tick. It must happen
        // before the copies are taken, or the twin would start from a different world.
        memset(world.dirty, 0, sizeof world.dirty);
        clear_sounds(world);
        before = world;
        // These point into `before`, not the live world, so they keep the old values while the
        // tick runs. They hold until the next round copies over it.
        const Actor &player_before = before.player;
        const int32_t robot_top_before = before.robot_top;
        const int32_t discus_top_before = before.discus_top;
        const Actor *robots_before = before.robots;
        const Actor *discuses_before = before.discuses;
        const bool twinned = t % TWIN_EVERY == 0;
        if (twinned)
            twin = world;
        const int flags = script.next();

        start_tick(world, flags);
        // Checked between the two halves of the tick, on the positions start_tick left behind.
        if (world.player.alive && moved_by(player_before, world.player) > 0) {
            for (int32_t k = 0; k < world.robot_top; ++k) {
                const Actor &r = world.robots[k];
                // The comma expression records the failure first and then returns the count.
                if (r.alive && touches(r.x, r.y, world.player.x, world.player.y))
                    return ADD_FAILURE() << "ball touches robot " << k << " after moving",
                           destroyed;
            }
        }
        finish_tick(world);
        if (twinned) {
            // The tick reads nothing but the world and the keys, and writes nothing but the world.
            run_tick(twin, flags);
            // The world was played as start_tick and finish_tick, the twin with run_tick, so this
            // also shows that the halves add up to the whole.
            EXPECT_TRUE(same_world(twin, world)) << "the same tick on a copy of the world";
        }

        const Actor &p = world.player;
        EXPECT_EQ(world.turned, 0);
        // One bit for each heading found: 1 + 2 + 4 + 8 = 15 requires all four. A repeat leaves a
        // gap, so 0, 1, 1, 3 gives 11.
        int32_t seen = 0;
        for (int32_t k = 0; k < 4; ++k)
            seen |= 1 << world.heading_history[k];
        EXPECT_EQ(seen, 15) << "history " << world.heading_history[0] << world.heading_history[1]
                            << world.heading_history[2] << world.heading_history[3];
        EXPECT_TRUE(actor_ok("ball", 0, p));
        EXPECT_LE(moved_by(player_before, p), PLAYER_STEP);
        if (!player_before.alive) {
            EXPECT_FALSE(p.alive) << "a lost ball stays lost";
            EXPECT_EQ(moved_by(player_before, p), 0);
        }
        if (moved_by(player_before, p) > 0 || p.alive != player_before.alive) {
            EXPECT_TRUE(square_dirty(player_before) && square_dirty(p))
                << "ball's cells not redrawn";
        }

        EXPECT_TRUE(top_rule("robot", world.robots, world.robot_top));
        EXPECT_TRUE(top_rule("discus", world.discuses, world.discus_top));
        EXPECT_LE(world.robot_top, robot_top_before);
        // A tick may launch one discus at most; the top may also fall.
        EXPECT_LE(world.discus_top, discus_top_before + 1);

        int32_t live_after = 0;
        // Runs to the old top, since the top may have dropped below a robot destroyed in this
        // tick.
        for (int32_t k = 0; k < robot_top_before; ++k) {
            const Actor &r = world.robots[k];
            const Actor &b = robots_before[k];
            if (!b.alive) {
                // Slots above the current top may hold stale values, so the top is checked before
                // alive.
                EXPECT_FALSE(k < world.robot_top && r.alive) << "robot " << k << " came back";
                continue;
            }
            if (!r.alive) {
                EXPECT_TRUE(square_dirty(b)) << "destroyed robot " << k << " not redrawn";
                continue;
            }
            ++live_after;
            EXPECT_TRUE(actor_ok("robot", k, r));
            EXPECT_LE(moved_by(b, r), ROBOT_STEP);
            if (moved_by(b, r) > 0) {
                EXPECT_TRUE(square_dirty(b) && square_dirty(r)) << "robot " << k << " not redrawn";
            }
            // Taking o below k looks at each pair once, and not at a robot against itself. Both
            // positions are from after the tick.
            for (int32_t o = 0; o < k && o < 20; ++o) {
                const Actor &q = world.robots[o];
                if (q.alive && !touching_before[k][o]) {
                    EXPECT_FALSE(touches(r.x, r.y, q.x, q.y))
                        << "robots " << o << " and " << k << " met";
                }
            }
        }
        destroyed += live_before - live_after;
        int32_t robot_sounds = 0;
        for (int id : sounds_of(world)) {
            EXPECT_TRUE(id == SOUND_ROBOT || id == SOUND_DISCUS) << id;
            robot_sounds += id == SOUND_ROBOT;
        }
        EXPECT_EQ(robot_sounds, live_before - live_after) << "one sound per destroyed robot";

        for (int32_t k = 0; k < world.discus_top; ++k) {
            const Actor &d = world.discuses[k];
            if (!d.alive)
                continue;
            EXPECT_TRUE(actor_ok("discus", k, d));
            // A slot that was dead before holds a discus launched in this tick, which has no
            // earlier position to compare. One that was alive must have flown its full step in the
            // same direction.
            if (k < discus_top_before && discuses_before[k].alive) {
                EXPECT_EQ(d.dir, discuses_before[k].dir);
                EXPECT_EQ(moved_by(discuses_before[k], d), DISCUS_STEP) << "discus " << k;
            }
            EXPECT_TRUE(square_dirty(d)) << "discus " << k << " not drawn";
        }
        // Covers discuses that are gone as well as those still flying: the floor they left has to
        // be redrawn either way.
        for (int32_t k = 0; k < discus_top_before; ++k) {
            if (discuses_before[k].alive) {
                EXPECT_TRUE(square_dirty(discuses_before[k]))
                    << "floor under discus " << k << " not redrawn";
            }
        }
        // Stops at the first bad tick, since later ones would bury its messages under failures
        // that follow from it.
        if (::testing::Test::HasFailure())
            return destroyed;
    }
    return destroyed;
}

TEST(Property, RandomGamesOnEveryLevelKeepTheRules)
{
    int32_t destroyed = 0;
    // Later passes play the same maps under higher level numbers: map 0 is level 1, then
    // LEVEL_COUNT + 1, and so on. Six passes, three seeds and 1500 ticks make 27000 ticks a map.
    for (int32_t pass = 0; pass <= 5; ++pass) {
        for (int32_t map = 0; map < LEVEL_COUNT; ++map) {
            for (uint32_t seed : {1u, 2024u, 4000000007u}) {
                destroyed += play_and_check(map + 1 + LEVEL_COUNT * pass, seed, 1500);
                if (::testing::Test::HasFailure())
                    return;
            }
        }
    }
    // Guards against empty success: the rules about destroyed robots mean little if hardly any
    // were hit.
    EXPECT_GT(destroyed, 100) << "the games saw robots destroyed";
}

} // namespace
