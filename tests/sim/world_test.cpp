/*
 * Tests the shared rules beneath the game's movement: cell geometry, dirty marks, the robot and
 * discus tables with their top counters, and finally whole ticks on separate worlds. Geometry
 * tests compare results with worked values. Table tests start from a fresh corridor, change slots
 * through the add and remove calls or by hand, and check that slots below the top may be dead
 * while those from the top on are ignored. The last test steps three worlds side by side and
 * compares two of them, to catch state leaking from one world into another.
 */
#include "base/sound.h"
#include "fixture.h"
#include "sim/levels.h"
#include "sim/player.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// The calls run while the table is being built, so `got` already holds a result and the loop has
// nothing left to do but compare. `what` repeats the call as text, because a failing pair of
// numbers would not tell which row it came from.
struct GeometryCase {
    const char *what;
    int32_t got;
    int32_t expected;
};

TEST(Geometry, SharedMovementTests)
{
    int32_t x = 100;
    int32_t y = 200;
    // The `cell_of` rows fit (p - 12) / 24 rounded toward zero: 35 gives 0, 36 gives 1, 443 gives
    // 17, and 1 or 11 still give 0. The playfield includes both 12 and 443. `aligned_for` looks at
    // the axis across the movement, so x 38 rules out up and down but not left and right. Touching
    // needs a distance of at most 24 on both axes, which is why 24 by 26 is clear.
    const GeometryCase cases[] = {
        {"cell_of(1)", cell_of(1), 0},
        {"cell_of(11)", cell_of(11), 0},
        {"cell_of(12)", cell_of(12), 0},
        {"cell_of(35)", cell_of(35), 0},
        {"cell_of(36)", cell_of(36), 1},
        {"cell_of(443)", cell_of(443), 17},
        {"cell_of(444)", cell_of(444), 18},
        {"cell_of(467)", cell_of(467), 18},
        {"cell_of(468)", cell_of(468), 19},
        {"in_playfield(12, 12)", in_playfield(12, 12), 1},
        {"in_playfield(443, 12)", in_playfield(443, 12), 1},
        {"in_playfield(12, 443)", in_playfield(12, 443), 1},
        {"in_playfield(444, 12)", in_playfield(444, 12), 0},
        {"in_playfield(12, 444)", in_playfield(12, 444), 0},
        {"in_playfield(11, 100)", in_playfield(11, 100), 0},
        {"in_playfield(100, 11)", in_playfield(100, 11), 0},
        {"aligned_for(38, 36, UP)", aligned_for(38, 36, DIR_UP), 0},
        {"aligned_for(38, 36, DOWN)", aligned_for(38, 36, DIR_DOWN), 0},
        {"aligned_for(38, 36, LEFT)", aligned_for(38, 36, DIR_LEFT), 1},
        {"aligned_for(38, 36, RIGHT)", aligned_for(38, 36, DIR_RIGHT), 1},
        {"aligned_for(36, 38, UP)", aligned_for(36, 38, DIR_UP), 1},
        {"aligned_for(36, 38, RIGHT)", aligned_for(36, 38, DIR_RIGHT), 0},
        {"touches 24 apart in x", touches(100, 100, 124, 100), 1},
        {"touches 24 apart in -y", touches(100, 100, 100, 76), 1},
        {"touches diagonal 24, 24", touches(100, 100, 76, 124), 1},
        {"touches 26 apart in x", touches(100, 100, 126, 100), 0},
        {"touches 26 apart in -x", touches(100, 100, 74, 100), 0},
        {"touches 26 apart in y", touches(100, 100, 100, 126), 0},
        {"touches 24 x, 26 y", touches(100, 100, 124, 126), 0},
    };
    for (const GeometryCase &c : cases)
        EXPECT_EQ(c.got, c.expected) << c.what;

    const struct {
        Direction d;
        int32_t x;
        int32_t y;
    } steps[] = {
        {DIR_UP, 100, 197}, {DIR_LEFT, 97, 200}, {DIR_DOWN, 100, 203}, {DIR_RIGHT, 103, 200}};
    // `advance` changes its arguments in place, so both are reset for each direction. Up lowers y,
    // from 200 to 197, because y grows downwards.
    for (const auto &s : steps) {
        x = 100;
        y = 200;
        advance(x, y, s.d, 3);
        EXPECT_EQ(x, s.x) << "advance dir " << s.d;
        EXPECT_EQ(y, s.y) << "advance dir " << s.d;
    }
}

// Walls every cell in turn to find the one cell blocked_by_wall looks at.
TEST(Geometry, BlockedByWallExaminesTheLeadingCorner)
{
    // From (38, 36) going right, the right edge of the square lies at 50, inside column 2, so the
    // cell is (2, 1). From (60, 60) going up, the actor is exactly on a centre and the cell
    // examined is its own, (2, 2).
    const struct {
        int32_t x, y;
        Direction d;
        int32_t column, row;
    } cases[] = {
        {38, 36, DIR_RIGHT, 2, 1},     {34, 36, DIR_LEFT, 0, 1},  {36, 38, DIR_DOWN, 1, 2},
        {36, 34, DIR_UP, 1, 0},        {62, 60, DIR_RIGHT, 3, 2}, {60, 60, DIR_UP, 2, 2},
        {443, 443, DIR_RIGHT, 18, 17},
    };
    for (const auto &c : cases) {
        for (int32_t cell = 0; cell < CELL_COUNT; ++cell) {
            memset(world.walls, 0, sizeof world.walls);
            world.walls[cell] = CELL_WALL;
            // Exactly one cell may give a hit, so looking at a second cell as well would fail just
            // as a wrong cell does.
            EXPECT_EQ(blocked_by_wall(world, c.x, c.y, c.d), cell == c.column + GRID_SIZE * c.row)
                << "(" << c.x << ", " << c.y << ") dir " << c.d << " wall at cell " << cell;
        }
    }
}

// Up, left, down, right go round anticlockwise: a quarter left, a quarter right and back.
TEST(Geometry, EachDirectionHasItsTurnsAndItsReverse)
{
    const struct {
        Direction d, left, right, back;
    } cases[] = {
        {DIR_UP, DIR_LEFT, DIR_RIGHT, DIR_DOWN},
        {DIR_LEFT, DIR_DOWN, DIR_UP, DIR_RIGHT},
        {DIR_DOWN, DIR_RIGHT, DIR_LEFT, DIR_UP},
        {DIR_RIGHT, DIR_UP, DIR_DOWN, DIR_LEFT},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(left_of(c.d), c.left) << "dir " << c.d;
        EXPECT_EQ(right_of(c.d), c.right) << "dir " << c.d;
        EXPECT_EQ(reverse(c.d), c.back) << "dir " << c.d;
    }
}

TEST(Geometry, MarkActorDirtyMarksTheCellsUnderTheSquare)
{
    // A square is as wide as a cell, so on a centre it covers one cell, off centre on one axis
    // two, and off on both four. At (36, 58) it covers column 1 in rows 1 and 2, indices 1 + 19
    // and 1 + 38.
    const struct {
        int32_t x, y;
        std::vector<int32_t> cells;
    } cases[] = {
        {36, 36, {1 + 19}},
        {38, 36, {1 + 19, 2 + 19}},
        {38, 38, {1 + 19, 2 + 19, 1 + 38, 2 + 38}},
        {36, 58, {1 + 19, 1 + 38}},
        {12, 12, {0}},
        {443, 443, {17 + 17 * 19, 18 + 17 * 19, 17 + 18 * 19, 18 + 18 * 19}},
    };
    for (const auto &c : cases) {
        memset(world.dirty, 0, sizeof world.dirty);
        // The actor is passed as dead, so the marks must depend on its position and not on
        // `alive`.
        mark_actor_dirty(world, Actor{c.x, c.y, DIR_UP, 0});
        for (int32_t cell = 0; cell < CELL_COUNT; ++cell) {
            bool expected = false;
            for (int32_t want : c.cells)
                expected = expected || want == cell;
            EXPECT_EQ(world.dirty[cell], expected ? 1 : 0)
                << "(" << c.x << ", " << c.y << ") cell " << cell;
        }
    }
}

class Tables : public ::testing::Test {
  protected:
    void SetUp() override
    {
        load_picture({"###################", "#.................#", "###################"});
        // Sounds left from earlier work are dropped, so the tests can compare the whole list with
        // what they caused themselves.
        clear_sounds(world);
    }
};

TEST_F(Tables, DestroyingRobotsLowersTheTopOnlyFromTheTop)
{
    add_robot(world, 1, 1);
    add_robot(world, 2, 1);
    add_robot(world, 3, 1);
    // New robots face up, so a different direction is set here to show that removal keeps the
    // field.
    world.robots[0].dir = DIR_RIGHT;
    destroy_robot(world, 0);
    EXPECT_EQ(world.robot_top, 3);
    EXPECT_EQ(world.robots[0].alive, 0);
    EXPECT_EQ(world.robots[0].x, 36) << "a removed entry keeps its other fields";
    EXPECT_EQ(world.robots[0].dir, DIR_RIGHT);
    EXPECT_EQ(world.dirty[1 + 19], 1) << "the floor under a destroyed robot is redrawn";
    destroy_robot(world, 2);
    EXPECT_EQ(world.robot_top, 2);
    // Slot 0 died earlier without lowering the top. Now that slot 1 goes too, the top drops past
    // both dead slots, from 2 straight to 0.
    destroy_robot(world, 1);
    EXPECT_EQ(world.robot_top, 0);
    EXPECT_EQ(sounds_of(world), (std::vector<int>{SOUND_ROBOT, SOUND_ROBOT, SOUND_ROBOT}));
}

TEST_F(Tables, DeadSlotsBelowTheTopAreNotReused)
{
    add_robot(world, 1, 1);
    add_robot(world, 2, 1);
    add_robot(world, 3, 1);
    destroy_robot(world, 1);
    // Slot 1 is dead but the new robot goes to slot 3, the old top. A slot number therefore keeps
    // its meaning while robots come and go.
    add_robot(world, 4, 1);
    EXPECT_EQ(world.robot_top, 4);
    EXPECT_EQ(world.robots[1].alive, 0);
    EXPECT_EQ(world.robots[3].x, centre(4));
    EXPECT_EQ(world.robots[3].y, centre(1));
    EXPECT_EQ(world.robots[3].dir, DIR_UP);
    EXPECT_EQ(world.robots[3].alive, 1);

    clear_sounds(world);
    ASSERT_EQ(add_discus(world, 36, 36, DIR_LEFT), 1);
    ASSERT_EQ(add_discus(world, 60, 36, DIR_RIGHT), 1);
    remove_discus(world, 0);
    EXPECT_EQ(world.discus_top, 2);
    ASSERT_EQ(add_discus(world, 84, 36, DIR_DOWN), 1);
    EXPECT_EQ(world.discus_top, 3);
    EXPECT_EQ(world.discuses[2].x, 84);
    remove_discus(world, 2);
    remove_discus(world, 1);
    EXPECT_EQ(world.discus_top, 0);
    EXPECT_TRUE(sounds_of(world).empty()) << "discuses are added and removed silently";
}

TEST_F(Tables, NewDiscusIsMarkedForRedraw)
{
    // At x 38 the square straddles columns 1 and 2, so both cells of row 1 must be marked.
    ASSERT_EQ(add_discus(world, 38, 36, DIR_RIGHT), 1);
    EXPECT_EQ(world.dirty[1 + 19], 1);
    EXPECT_EQ(world.dirty[2 + 19], 1);
    EXPECT_EQ(world.discuses[0].dir, DIR_RIGHT);
    EXPECT_EQ(world.discuses[0].alive, 1);
}

TEST_F(Tables, FullRobotTableEndsTheGame)
{
    // All of them share one cell: adding does not check for overlap, so the table can be filled
    // without a larger maze.
    for (int32_t k = 0; k < MAX_ROBOTS; ++k)
        add_robot(world, 1, 1);
    EXPECT_EQ(world.robot_top, MAX_ROBOTS);
    // The call runs in a child process, so its exit does not end the test run. The text is matched
    // against what the child wrote to stderr.
    EXPECT_EXIT(add_robot(world, 2, 1), ::testing::ExitedWithCode(1), "Too many robots");
}

// The callback receives just the world and a slot, so its instructions and its record live in
// these variables. A value of -1 switches the removal or the append off.
std::vector<int32_t> visited;
int32_t kill_slot = -1;
int32_t append_at = -1;

void record_visit(World &, int32_t k)
{
    visited.push_back(k);
    if (k == 0 && kill_slot >= 0)
        remove_discus(world, kill_slot);
    if (k == append_at)
        add_discus(world, 36, 36, DIR_LEFT);
}

TEST_F(Tables, ForEachPassReadsTheTopAfresh)
{
    // In the third case, visiting slot 0 removes slot 4. Slots 3 and 2 are dead as well, so the
    // top falls from 5 to 2 and the pass stops after slot 1. In the fourth, the discus appended
    // during slot 2 lands in slot 3 and raises the top to 4, so the same pass reaches it.
    const struct {
        const char *what;
        std::vector<int32_t> live; // the rest of the slots below the top start dead
        int32_t top;
        int32_t kill;   // removed while slot 0 is visited
        int32_t append; // a discus is appended while this slot is visited
        std::vector<int32_t> visits;
        int32_t top_after;
    } cases[] = {
        {"every live slot once", {0, 1, 3}, 4, -1, -1, {0, 1, 3}, 4},
        {"a slot killed ahead is skipped", {0, 1, 2, 3}, 4, 2, -1, {0, 1, 3}, 4},
        {"lowering the top ends the pass", {0, 1, 4}, 5, 4, -1, {0, 1}, 2},
        {"an appended entry is visited", {0, 2}, 3, -1, 2, {0, 2, 3}, 4},
        {"slots at the top are never visited", {0}, 1, -1, -1, {0}, 1},
    };
    for (const auto &c : cases) {
        for (int32_t k = 0; k < 8; ++k)
            world.discuses[k] = Actor{36 + 24 * k, 36, DIR_RIGHT, 1}; // stale slots look live
        for (int32_t k = 0; k < c.top; ++k) {
            bool live = false;
            for (int32_t l : c.live)
                live = live || l == k;
            world.discuses[k].alive = live;
        }
        world.discus_top = c.top;
        visited.clear();
        kill_slot = c.kill;
        append_at = c.append;
        for_each_discus(world, record_visit);
        EXPECT_EQ(visited, c.visits) << c.what;
        EXPECT_EQ(world.discus_top, c.top_after) << c.what;
    }
    // `record_visit` also serves the robot pass below, which would otherwise go on removing or
    // adding discuses.
    kill_slot = -1;
    append_at = -1;
}

TEST_F(Tables, ForEachRobotSkipsDeadSlots)
{
    add_robot(world, 1, 1);
    add_robot(world, 2, 1);
    add_robot(world, 3, 1);
    // Clearing the flag by hand leaves the top at 3, so the pass has to skip the slot by its flag.
    world.robots[1].alive = 0;
    visited.clear();
    for_each_robot(world, record_visit);
    EXPECT_EQ(visited, (std::vector<int32_t>{0, 2}));
}

// A table full of slots, with the live ones at the given positions.
void fill_discuses(const std::vector<int32_t> &live)
{
    // x records the slot a discus came from, as 12 + 2 * k, so slot 100 gets 212. These are labels
    // more than places: high slots lie beyond the playfield, 254 at 520.
    for (int32_t k = 0; k < MAX_DISCUSES; ++k)
        world.discuses[k] = Actor{12 + 2 * k, 36, DIRECTIONS[k % 4], 0};
    for (int32_t k : live)
        world.discuses[k].alive = 1;
    world.discus_top = MAX_DISCUSES;
}

// With the top at its limit, the launch has to make room first: the live slots 3, 7, 100 and 254
// move down to 0 to 3, the new discus takes 4 and the top becomes 5.
TEST_F(Tables, FullDiscusTableIsCompactedInOrder)
{
    fill_discuses({3, 7, 100, 254});
    memset(world.dirty, 0, sizeof world.dirty);
    ASSERT_EQ(add_discus(world, 302, 36, DIR_UP), 1);
    EXPECT_EQ(world.discus_top, 5);
    const int32_t old_slots[] = {3, 7, 100, 254};
    for (int32_t k = 0; k < 4; ++k) {
        EXPECT_EQ(world.discuses[k].alive, 1) << k;
        EXPECT_EQ(world.discuses[k].x, 12 + 2 * old_slots[k])
            << "live discuses keep their order and place";
        EXPECT_EQ(world.discuses[k].dir, old_slots[k] % 4);
    }
    EXPECT_EQ(world.discuses[4].x, 302);
    EXPECT_EQ(world.discuses[4].alive, 1);
    int32_t marked = 0;
    // Flags are 0 or 1, so their sum is the number of marked cells. The new discus at x 302 is 2
    // past the centre of column 12 and reaches into column 13.
    for (int32_t cell = 0; cell < CELL_COUNT; ++cell)
        marked += world.dirty[cell];
    EXPECT_EQ(marked, 2) << "only the new discus is marked; nothing on screen moved";
    EXPECT_EQ(world.dirty[12 + 19], 1);
    EXPECT_EQ(world.dirty[13 + 19], 1);
}

TEST_F(Tables, FullTableOfLiveDiscusesRefusesTheLaunchOnly)
{
    std::vector<int32_t> all;
    for (int32_t k = 0; k < MAX_DISCUSES; ++k)
        all.push_back(k);
    fill_discuses(all);
    EXPECT_EQ(add_discus(world, 300, 36, DIR_UP), 0);
    EXPECT_EQ(world.discus_top, MAX_DISCUSES);
    // x still tells each slot's number, so this shows that the refused launch neither moved nor
    // overwrote an entry.
    for (int32_t k = 0; k < MAX_DISCUSES; ++k)
        ASSERT_EQ(world.discuses[k].x, 12 + 2 * k);

    // Through a real turn: the ball still turns and moves, but nothing flies and nothing sounds.
    place_ball(centre(1), centre(1), DIR_LEFT);
    // The heading is queued first, then `steer_player` turns the ball and `move_player` carries it
    // 2 on, from 36 to 38.
    push_heading(world, DIR_RIGHT);
    clear_sounds(world);
    steer_player(world);
    move_player(world);
    EXPECT_EQ(world.player.dir, DIR_RIGHT);
    EXPECT_EQ(world.player.x, 38);
    EXPECT_EQ(world.discus_top, MAX_DISCUSES);
    EXPECT_TRUE(sounds_of(world).empty());
}

// Launch number n becomes a column and a row of 200: n = 437 gives x 86 and y 16. For the 2000
// launches x stays within 12 to 410 and y within 12 to 30, so no two share a centre.
int32_t discus_x(int32_t n)
{
    return 12 + 2 * (n % 200);
}

int32_t discus_y(int32_t n)
{
    return 12 + 2 * (n / 200);
}

// Each discus still flies when the next is launched and ends just after, as in a long game:
// dead slots pile up under the newest, yet launches never run out of slots, and the discuses
// in flight stay in launch order. A discus's launch number is coded in its centre.
TEST_F(Tables, LongRunOfLaunchesNeverRunsOutOfSlots)
{
    std::vector<int32_t> in_flight;
    int32_t compactions = 0;
    for (int32_t n = 0; n < 2000; ++n) {
        int32_t top_before = world.discus_top;
        ASSERT_EQ(add_discus(world, discus_x(n), discus_y(n), DIR_LEFT), 1) << n;
        // A plain launch raises the top by one. A top that did not rise means the table was
        // squeezed together first.
        compactions += world.discus_top <= top_before;
        in_flight.push_back(n);
        // Skipping the removal when n is a multiple of 9 leaves launches 8, 17, 26 and so on in
        // flight, 222 of them by the end. Compaction must carry these along in order.
        if (n > 0 && n % 9 != 0) { // now and then one is left in flight for good
            for (int32_t k = 0; k < world.discus_top; ++k) {
                const Actor &a = world.discuses[k];
                if (a.alive && a.x == discus_x(n - 1) && a.y == discus_y(n - 1))
                    remove_discus(world, k);
            }
            // Launch n was just pushed last, so the second entry from the end is n - 1, the one
            // removed from the table.
            in_flight.erase(in_flight.end() - 2);
        }
    }
    std::vector<int32_t> live;
    for (int32_t k = 0; k < world.discus_top; ++k) {
        const Actor &a = world.discuses[k];
        // Undoes the coding: x 86 and y 16 give 37 + 200 * 2 = 437.
        if (a.alive)
            live.push_back((a.x - 12) / 2 + 200 * ((a.y - 12) / 2));
    }
    EXPECT_EQ(live, in_flight);
    EXPECT_GT(compactions, 0);
}

} // namespace

namespace {

// The whole simulation is one value, its random generator included: two stepped in turn run
// exactly as each would alone.
TEST(SimulationValue, TwoWorldsSteppedInTurnRunAsEachAlone)
{
    static World first, second, alone;
    init_genrand(first.random, 12);
    load_level(first, 51);
    // Another seed, another level and, below, other held directions: anything shared between
    // worlds would then disturb `first`, while `alone` has the same start and input as `first`.
    init_genrand(second.random, 29);
    load_level(second, 58);
    init_genrand(alone.random, 12);
    load_level(alone, 51);
    int sounds = 0;
    for (int tick = 0; tick < 600 && alone.player.alive && alone.robot_top > 0; ++tick) {
        // Each value is held for 40 ticks, so 600 ticks go through 0 to 14.
        HeldDirections held = (tick / 40) % 16;
        TickSounds together = run_tick(first, held);
        run_tick(second, 15 - held);
        TickSounds by_itself = run_tick(alone, held);
        // Checking after every tick stops at the first difference, close to its cause.
        ASSERT_TRUE(same_world(first, alone)) << "tick " << tick;
        ASSERT_EQ(sounds_of(first), sounds_of(alone)) << "tick " << tick;
        ASSERT_EQ(together.count, by_itself.count);
        sounds += by_itself.count;
    }
    EXPECT_GT(sounds, 0) << "the run should have launched discuses";
}

} // namespace
