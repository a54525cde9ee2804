#include <string>
#include <vector>

#include "gfx/display.h"
#include "gfx/render.h"
#include "gfx_fixture.h"
#include "level_numbers.h"
#include "sim/actors.h"
#include "sim/levels.h"
#include "gtest/gtest.h"

// The simulation this file draws, or whose random generator it draws from.
static World world;

namespace {

const Pixel BACKGROUND = {BACKGROUND_COLOR.r, BACKGROUND_COLOR.g, BACKGROUND_COLOR.b, false};

bool same_colour(Pixel a, Pixel b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

std::string describe(Pixel p)
{
    return "(" + std::to_string(p.r) + "," + std::to_string(p.g) + "," + std::to_string(p.b) + ")";
}

SDL_Rect rect(int x, int y, int w, int h)
{
    return {static_cast<Sint16>(x), static_cast<Sint16>(y), static_cast<Uint16>(w),
            static_cast<Uint16>(h)};
}

SDL_Rect cell_rect(int i, int j)
{
    return rect(FIELD_ORIGIN_X + CELL_SIZE * i, FIELD_ORIGIN_Y + CELL_SIZE * j, 24, 24);
}

SDL_Rect actor_rect(const Actor &a)
{
    return rect(FIELD_ORIGIN_X + a.x - 12, FIELD_ORIGIN_Y + a.y - 12, 24, 24);
}

std::string describe(const SDL_Rect &r)
{
    return "(" + std::to_string(r.x) + "," + std::to_string(r.y) + "," + std::to_string(r.w) + "," +
           std::to_string(r.h) + ")";
}

std::string describe(const std::vector<SDL_Rect> &rects)
{
    std::string s;
    for (const SDL_Rect &r : rects)
        s += describe(r) + " ";
    return s;
}

void expect_rects(const std::vector<SDL_Rect> &expected, const std::vector<SDL_Rect> &actual)
{
    EXPECT_EQ(describe(expected), describe(actual));
}

// One picture laid over another the way a keyed blit does it.
Pixel over(Pixel below, int image, int u, int v)
{
    Pixel p = picture_pixel(image, u, v);
    return p.keyed ? below : p;
}

Pixel over_actor(Pixel below, const Actor &a, int image, int wx, int wy)
{
    int u = wx - (a.x - 12), v = wy - (a.y - 12);
    if (u < 0 || u > 23 || v < 0 || v > 23)
        return below;
    return over(below, image, u, v);
}

int discus_image_for(int32_t dir)
{
    return dir == DIR_UP || dir == DIR_DOWN ? IMAGE_DISCUS_V : IMAGE_DISCUS_H;
}

// What world point (wx, wy) must show once every cell has been drawn since the World last
// changed: its cell, then robots, discuses and the ball in the order the game stacks them.
Pixel expected_field_pixel(int wx, int wy)
{
    int cell = wx / CELL_SIZE + GRID_SIZE * (wy / CELL_SIZE);
    Pixel p = picture_pixel(world.walls[cell], wx % CELL_SIZE, wy % CELL_SIZE);
    for (int k = 0; k < world.robot_top; ++k)
        if (world.robots[k].alive)
            p = over_actor(p, world.robots[k], IMAGE_ROBOT, wx, wy);
    for (int k = 0; k < world.discus_top; ++k)
        if (world.discuses[k].alive)
            p = over_actor(p, world.discuses[k], discus_image_for(world.discuses[k].dir), wx, wy);
    if (world.player.alive)
        p = over_actor(p, world.player, IMAGE_BALL, wx, wy);
    return p;
}

bool in_field(int sx, int sy)
{
    int wx = sx - FIELD_ORIGIN_X, wy = sy - FIELD_ORIGIN_Y;
    return wx >= 0 && wx < GRID_SIZE * CELL_SIZE && wy >= 0 && wy < GRID_SIZE * CELL_SIZE;
}

// Compares the screen with the World; outside the maze it must show the plain background.
void expect_screen_shows_world()
{
    SDL_Surface *screen = get_screen();
    int wrong = 0;
    std::string first;
    for (int sy = 0; sy < SCREEN_HEIGHT; ++sy) {
        for (int sx = 0; sx < SCREEN_WIDTH; ++sx) {
            Pixel want = in_field(sx, sy)
                             ? expected_field_pixel(sx - FIELD_ORIGIN_X, sy - FIELD_ORIGIN_Y)
                             : BACKGROUND;
            Pixel got = read_pixel(screen, sx, sy);
            if (same_colour(as_displayed(want), got))
                continue;
            if (wrong++ == 0)
                first = "at (" + std::to_string(sx) + "," + std::to_string(sy) + ") want " +
                        describe(as_displayed(want)) + " got " + describe(got);
        }
    }
    EXPECT_EQ(wrong, 0) << "first wrong pixel " << first;
}

Pixel screen_at_world(int wx, int wy)
{
    return read_pixel(get_screen(), wx + FIELD_ORIGIN_X, wy + FIELD_ORIGIN_Y);
}

// A walled box with an open floor inside, every cell waiting to be drawn, no actors.
void set_up_box()
{
    clear_world(world);
    for (int i = 0; i < GRID_SIZE; ++i) {
        for (int j = 0; j < GRID_SIZE; ++j) {
            bool border = i == 0 || j == 0 || i == GRID_SIZE - 1 || j == GRID_SIZE - 1;
            world.walls[i + GRID_SIZE * j] = border ? CELL_WALL : CELL_FLOOR;
            world.dirty[i + GRID_SIZE * j] = 1;
        }
    }
}

void add_test_robot(int x, int y, bool alive = true)
{
    world.robots[world.robot_top++] = {x, y, DIR_UP, alive};
}

// dir may be any value the field can hold, one past the four directions too.
void add_test_discus(int x, int y, int dir)
{
    world.discuses[world.discus_top++] = {x, y, static_cast<Direction>(dir), 1};
}

std::vector<SDL_Rect> live_actor_rects()
{
    std::vector<SDL_Rect> rects;
    for (int k = 0; k < world.robot_top; ++k)
        if (world.robots[k].alive)
            rects.push_back(actor_rect(world.robots[k]));
    for (int k = 0; k < world.discus_top; ++k)
        if (world.discuses[k].alive)
            rects.push_back(actor_rect(world.discuses[k]));
    if (world.player.alive)
        rects.push_back(actor_rect(world.player));
    return rects;
}

// The screen as the start of an attempt leaves it: cleared, then the whole maze drawn.
void draw_first_frame()
{
    clear_back_buffer();
    draw_world(world);
    reset_update_log();
}

class MazeRendering : public ::testing::Test {
  protected:
    void SetUp() override
    {
        reset_update_log();
    }
};

TEST_F(MazeRendering, FirstFrameOfALevelPaintsEveryCellColumnByColumnThenTheActors)
{
    load_level(world, 1);
    ASSERT_GT(world.robot_top, 0);
    ASSERT_TRUE(world.player.alive);
    clear_back_buffer();
    draw_world(world);

    std::vector<SDL_Rect> expected = {rect(0, 0, SCREEN_WIDTH, SCREEN_HEIGHT)};
    for (int i = 0; i < GRID_SIZE; ++i)
        for (int j = 0; j < GRID_SIZE; ++j)
            expected.push_back(cell_rect(i, j));
    for (const SDL_Rect &r : live_actor_rects())
        expected.push_back(r);
    EXPECT_EQ(update_log.update_rects_calls, 1);
    expect_rects(expected, update_log.last);
    EXPECT_EQ(dirty_rects().count, 0);
    for (int cell = 0; cell < CELL_COUNT; ++cell)
        ASSERT_EQ(world.dirty[cell], 0) << "cell " << cell;
    expect_screen_shows_world();
}

TEST_F(MazeRendering, SecondFrameWithNothingMovedListsOneRectanglePerLiveActor)
{
    load_level(world, level_for(0, 5)); // map 0 with every robot it marks
    ASSERT_GT(world.robot_top, 1);
    draw_first_frame();
    SDL_Surface *before = copy_surface(get_screen());

    draw_world(world);

    EXPECT_EQ(update_log.update_rects_calls, 1);
    expect_rects(live_actor_rects(), update_log.last);
    EXPECT_EQ(count_differences(before, get_screen()), 0);
    SDL_FreeSurface(before);
}

TEST_F(MazeRendering, MovedActorsHaveTheirOldCellsRepaintedInColumnOrder)
{
    set_up_box();
    add_test_robot(84, 84);
    world.player = {180, 180, DIR_UP, 1};
    draw_first_frame();

    // Marked before and after the move, as the simulation does.
    mark_actor_dirty(world, world.robots[0]);
    world.robots[0].x += 2;
    mark_actor_dirty(world, world.robots[0]);
    mark_actor_dirty(world, world.player);
    world.player.y -= 2;
    mark_actor_dirty(world, world.player);
    draw_world(world);

    expect_rects({cell_rect(3, 3), cell_rect(4, 3), cell_rect(7, 6), cell_rect(7, 7),
                  actor_rect(world.robots[0]), actor_rect(world.player)},
                 update_log.last);
    // The strips the actors left behind show floor again.
    expect_screen_shows_world();
    EXPECT_TRUE(
        same_colour(screen_at_world(72, 84), as_displayed(picture_pixel(IMAGE_FLOOR, 0, 12))));
}

TEST_F(MazeRendering, DrawWorldAllocatesNothing)
{
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "AddressSanitizer owns the allocator";
#endif
    load_level(world, level_for(0, 5)); // map 0 with every robot it marks
    draw_first_frame();
    world.discuses[0] = {60, 60, DIR_RIGHT, 1};
    world.discus_top = 1;
    mark_actor_dirty(world, world.robots[0]);
    world.robots[0].y += 2;
    mark_actor_dirty(world, world.robots[0]);
    allocations = 0;
    counting_allocations = true;
    draw_world(world);
    draw_world(world);
    counting_allocations = false;
    EXPECT_EQ(allocations, 0);
}

struct StackCase {
    const char *what;
    int wx, wy; // world point looked at
    int image;  // picture expected on top there
};

// Robot at (60, 60), discus flying right at (66, 60), ball at (72, 60), and a robot on the
// wall cell (0, 2) at (12, 60).
const StackCase STACK_CASES[] = {
    {"robot keyed pixel shows floor", 52, 48, IMAGE_FLOOR},
    {"robot opaque pixel", 48, 48, IMAGE_ROBOT},
    {"robot keyed pixel on a wall shows wall", 4, 48, IMAGE_WALL},
    {"ball keyed corner shows floor", 83, 71, IMAGE_FLOOR},
    {"discus over robot", 58, 56, IMAGE_DISCUS_H},
    {"ball over discus and robot", 66, 56, IMAGE_BALL},
    {"robot through the ball's and discus's keyed pixels", 60, 52, IMAGE_ROBOT},
};

// Every actor picture is opaque at its centre.
Pixel expected_top(const StackCase &c)
{
    if (c.image == IMAGE_FLOOR || c.image == IMAGE_WALL)
        return picture_pixel(c.image, c.wx % CELL_SIZE, c.wy % CELL_SIZE);
    return picture_pixel(c.image, 11, 11);
}

TEST_F(MazeRendering, KeyedPixelsShowWhatLiesBeneathAndTheBallLiesOnTop)
{
    set_up_box();
    add_test_robot(60, 60);
    add_test_robot(12, 60);
    add_test_discus(66, 60, DIR_RIGHT);
    world.player = {72, 60, DIR_LEFT, 1};
    draw_first_frame();

    for (const StackCase &c : STACK_CASES) {
        Pixel want = as_displayed(expected_top(c));
        Pixel got = screen_at_world(c.wx, c.wy);
        EXPECT_TRUE(same_colour(want, got))
            << c.what << ": want " << describe(want) << " got " << describe(got);
    }
    expect_screen_shows_world();
}

struct DiscusCase {
    int32_t dir;
    int image;
};

const DiscusCase DISCUS_CASES[] = {
    {DIR_UP, IMAGE_DISCUS_V},    {DIR_LEFT, IMAGE_DISCUS_H}, {DIR_DOWN, IMAGE_DISCUS_V},
    {DIR_RIGHT, IMAGE_DISCUS_H}, {4, IMAGE_DISCUS_H},        {7, IMAGE_DISCUS_H},
};

TEST_F(MazeRendering, DiscusPictureFollowsItsDirection)
{
    // (11, 4) is opaque only in the vertical picture, (4, 11) only in the horizontal one.
    for (const DiscusCase &c : DISCUS_CASES) {
        set_up_box();
        add_test_discus(60, 60, c.dir);
        draw_first_frame();
        bool vertical = c.image == IMAGE_DISCUS_V;
        Pixel at_v =
            vertical ? picture_pixel(IMAGE_DISCUS_V, 11, 4) : picture_pixel(IMAGE_FLOOR, 11, 4);
        Pixel at_h =
            vertical ? picture_pixel(IMAGE_FLOOR, 4, 11) : picture_pixel(IMAGE_DISCUS_H, 4, 11);
        EXPECT_TRUE(same_colour(as_displayed(at_v), screen_at_world(48 + 11, 48 + 4)))
            << "dir " << c.dir;
        EXPECT_TRUE(same_colour(as_displayed(at_h), screen_at_world(48 + 4, 48 + 11)))
            << "dir " << c.dir;
    }
}

TEST_F(MazeRendering, DeadSlotsAndSlotsAboveTheTopAreNotDrawn)
{
    set_up_box();
    add_test_robot(36, 36);
    add_test_robot(60, 36, 0);
    add_test_robot(84, 36);
    world.robots[3] = {108, 36, DIR_UP, 1}; // stale entry above robot_top
    add_test_discus(36, 84, DIR_UP);
    world.discuses[1] = {60, 84, DIR_UP, 1}; // stale entry above discus_top
    world.player = {132, 132, DIR_UP, 0};
    draw_first_frame();

    draw_world(world);

    expect_rects(
        {actor_rect(world.robots[0]), actor_rect(world.robots[2]), actor_rect(world.discuses[0])},
        update_log.last);
    Pixel floor_corner = as_displayed(picture_pixel(IMAGE_FLOOR, 0, 0));
    EXPECT_TRUE(same_colour(floor_corner, screen_at_world(48, 24))) << "dead robot drawn";
    EXPECT_TRUE(same_colour(floor_corner, screen_at_world(96, 24))) << "robot above the top drawn";
}

TEST_F(MazeRendering, DrawTileListsTheRectangleClippedToTheBackBuffer)
{
    clear_back_buffer();
    // Column 22 of the maze would start at screen x 620: only 20 pixels fit.
    draw_tile(24 * 22, 0, IMAGE_WALL);
    ASSERT_EQ(dirty_rects().count, 2);
    EXPECT_EQ(describe(rect(620, 12, 20, 24)), describe(dirty_rects().rects[1]));
    EXPECT_TRUE(same_colour(as_displayed(picture_pixel(IMAGE_WALL, 19, 0)),
                            read_pixel(get_back_buffer(), 639, 12)));
    flush_dirty();
}

// Lives panel: one row of the table is three slots; 'B' ball, 'R' robot, '.' untouched.
struct LivesCase {
    int lives;
    std::vector<std::string> rows;
};

std::vector<std::string> rows_of_balls(int n)
{
    return std::vector<std::string>(n, "BBB");
}

const LivesCase LIVES_CASES[] = {
    {0, {"RRR", "RRR", "RRR", "..."}},
    {3, {"BBB", "RRR", "RRR", "..."}},
    {9, {"BBB", "BBB", "BBB", "..."}},
    {10, {"BBB", "BBB", "BBB", "B..", "..."}},
    {45,
     [] {
         std::vector<std::string> r = rows_of_balls(15);
         r.push_back("...");
         return r;
     }()},
};

Pixel expected_slot_pixel(char icon, int u, int v)
{
    if (icon == '.')
        return BACKGROUND;
    return over(picture_pixel(IMAGE_FLOOR, u, v), icon == 'B' ? IMAGE_BALL : IMAGE_ROBOT, u, v);
}

// Number of wrong pixels in the 24x24 slot at (x, y) of the back buffer.
int wrong_slot_pixels(int x, int y, char icon)
{
    int wrong = 0;
    for (int v = 0; v < 24; ++v)
        for (int u = 0; u < 24; ++u)
            wrong += !same_colour(as_displayed(expected_slot_pixel(icon, u, v)),
                                  read_pixel(get_back_buffer(), x + u, y + v));
    return wrong;
}

TEST(LivesPanel, ShowsABallPerLifeAndRobotsUpToNineSlots)
{
    for (const LivesCase &c : LIVES_CASES) {
        clear_back_buffer();
        draw_lives_panel(c.lives);
        ASSERT_EQ(dirty_rects().count, 1) << c.lives << " lives listed a rectangle";
        for (size_t row = 0; row < c.rows.size(); ++row) {
            for (int col = 0; col < 3; ++col) {
                int x = 558 + 24 * col, y = 48 + 24 * static_cast<int>(row);
                EXPECT_EQ(wrong_slot_pixels(x, y, c.rows[row][col]), 0)
                    << c.lives << " lives, slot row " << row << " column " << col;
            }
        }
        // Nothing beside the three columns.
        for (int y = 48; y < 48 + 24 * static_cast<int>(c.rows.size()); ++y) {
            EXPECT_TRUE(
                same_colour(as_displayed(BACKGROUND), read_pixel(get_back_buffer(), 557, y)));
            EXPECT_TRUE(
                same_colour(as_displayed(BACKGROUND), read_pixel(get_back_buffer(), 630, y)));
        }
    }
    flush_dirty();
}

} // namespace
