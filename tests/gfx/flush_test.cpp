// The flush copies the union of the listed rectangles once; these cases pin the shortcuts it
// takes (a whole-screen entry, rectangles lying on field cells listed whole) to what a copy of
// every entry one by one would show, and the entries the update receives to the clipped list.
#include <algorithm>
#include <string>
#include <vector>

#include "gfx/display.h"
#include "gfx_fixture.h"
#include "sim/sim.h"
#include "gtest/gtest.h"

// The simulation this file draws, or whose random generator it draws from.
static World world;

namespace {

SDL_Rect rect(int x, int y, int w, int h)
{
    return {static_cast<Sint16>(x), static_cast<Sint16>(y), static_cast<Uint16>(w),
            static_cast<Uint16>(h)};
}

SDL_Rect cell(int i, int j)
{
    return rect(FIELD_ORIGIN_X + CELL_SIZE * i, FIELD_ORIGIN_Y + CELL_SIZE * j, CELL_SIZE,
                CELL_SIZE);
}

std::string describe(const SDL_Rect &r)
{
    return "(" + std::to_string(r.x) + "," + std::to_string(r.y) + "," + std::to_string(r.w) + "," +
           std::to_string(r.h) + ")";
}

bool inside(const SDL_Rect &r, int x, int y)
{
    return x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
}

void fill(SDL_Surface *s, int r, int g, int b)
{
    SDL_FillRect(
        s, nullptr,
        SDL_MapRGB(s->format, static_cast<Uint8>(r), static_cast<Uint8>(g), static_cast<Uint8>(b)));
}

class Flush : public ::testing::Test {
  protected:
    void SetUp() override
    {
        flush_full_screen();
        // The back buffer shows one colour, the screen another: any pixel copied shows.
        fill(get_back_buffer(), 0, 0, 240);
        fill(get_screen(), 240, 0, 0);
        reset_update_log();
    }

    // Pixels where the screen is wrong: back-buffer colour inside the union of `copied`,
    // the old screen colour around it, looked at up to 8 pixels beyond the union's bounds.
    int wrong_pixels(const std::vector<SDL_Rect> &copied, std::string &first)
    {
        Pixel back = as_displayed({0, 0, 240, false}), old = as_displayed({240, 0, 0, false});
        int x0 = SCREEN_WIDTH, y0 = SCREEN_HEIGHT, x1 = 0, y1 = 0;
        for (const SDL_Rect &r : copied) {
            x0 = std::min(x0, r.x - 8);
            y0 = std::min(y0, r.y - 8);
            x1 = std::max(x1, r.x + r.w + 8);
            y1 = std::max(y1, r.y + r.h + 8);
        }
        int wrong = 0;
        for (int y = std::max(y0, 0); y < std::min(y1, SCREEN_HEIGHT); ++y)
            for (int x = std::max(x0, 0); x < std::min(x1, SCREEN_WIDTH); ++x) {
                bool in = false;
                for (const SDL_Rect &r : copied)
                    in = in || inside(r, x, y);
                Pixel want = in ? back : old, got = read_pixel(get_screen(), x, y);
                if (want.r == got.r && want.g == got.g && want.b == got.b)
                    continue;
                if (wrong++ == 0)
                    first = "(" + std::to_string(x) + "," + std::to_string(y) + ")";
            }
        return wrong;
    }

    void expect_screen_shows(const std::vector<SDL_Rect> &copied, const char *what)
    {
        std::string first;
        EXPECT_EQ(wrong_pixels(copied, first), 0) << what << ", first wrong pixel " << first;
    }
};

struct OverlapCase {
    const char *what;
    std::vector<SDL_Rect> listed;
};

// Field cells listed whole, and pictures' rectangles over them, beside them and across them.
const OverlapCase OVERLAP_CASES[] = {
    {"a picture on one listed cell", {cell(3, 3), rect(164, 84, 24, 24)}},
    {"a picture across two listed cells", {cell(3, 3), cell(4, 3), rect(176, 84, 24, 24)}},
    {"a picture half on a listed cell, half on one not listed",
     {cell(3, 3), rect(176, 84, 24, 24)}},
    {"a picture half on a listed cell, half on the one below", {cell(3, 3), rect(164, 96, 24, 24)}},
    {"a picture across four cells, three listed",
     {cell(3, 3), cell(4, 3), cell(3, 4), rect(176, 96, 24, 24)}},
    {"a picture listed before its cells", {rect(176, 84, 24, 24), cell(3, 3), cell(4, 3)}},
    {"a picture reaching off the field", {cell(0, 0), rect(80, 0, 24, 24)}},
    {"a picture reaching off the field on the right, beside a listed cell of the next row",
     {cell(18, 0), cell(0, 1), rect(FIELD_ORIGIN_X + CELL_SIZE * 18 + 12, FIELD_ORIGIN_Y, 24, 24)}},
    {"a panel strip and a cell", {rect(548, 24, 92, 20), cell(18, 0)}},
};

TEST_F(Flush, OverlappingRectanglesShowAsEveryEntryCopiedWhole)
{
    for (const OverlapCase &c : OVERLAP_CASES) {
        SetUp();
        for (const SDL_Rect &r : c.listed)
            add_dirty_rect(r);
        flush_dirty();
        expect_screen_shows(c.listed, c.what);
        // Every entry still reaches the display's update, in order.
        ASSERT_EQ(update_log.last.size(), c.listed.size()) << c.what;
        for (size_t k = 0; k < c.listed.size(); ++k)
            EXPECT_EQ(describe(c.listed[k]), describe(update_log.last[k])) << c.what;
    }
}

TEST_F(Flush, CellsListedForOneFlushCoverNothingInTheNext)
{
    add_dirty_rect(cell(5, 5));
    flush_dirty();
    fill(get_screen(), 240, 0, 0);
    SDL_Rect picture =
        rect(FIELD_ORIGIN_X + CELL_SIZE * 5 + 2, FIELD_ORIGIN_Y + CELL_SIZE * 5, 20, CELL_SIZE);
    add_dirty_rect(picture);
    flush_dirty();
    expect_screen_shows({picture}, "a picture on a cell listed the flush before");
}

TEST_F(Flush, CopyingAgainAfterADrawingOnTheScreenRestoresEveryListedArea)
{
    std::vector<SDL_Rect> listed = {
        cell(2, 2), rect(FIELD_ORIGIN_X + 50, FIELD_ORIGIN_Y + 48, 24, 24), rect(10, 300, 30, 30)};
    for (const SDL_Rect &r : listed)
        add_dirty_rect(r);
    copy_dirty_to_screen();
    // What a banner does: drawn straight onto the screen between the copy and the flush.
    SDL_FillRect(get_screen(), nullptr, SDL_MapRGB(get_screen()->format, 240, 0, 0));
    flush_dirty();
    expect_screen_shows(listed, "after a copy, a drawing and a flush");
}

TEST_F(Flush, AWholeScreenEntryCopiesEverythingAndTheUpdateStillGetsEveryEntry)
{
    add_dirty_rect(cell(1, 1));
    add_dirty_rect(rect(0, 0, SCREEN_WIDTH, SCREEN_HEIGHT));
    add_dirty_rect(rect(170, 90, 24, 24));
    flush_dirty();
    expect_screen_shows({rect(0, 0, SCREEN_WIDTH, SCREEN_HEIGHT)}, "whole screen listed");
    ASSERT_EQ(update_log.last.size(), 3u);
    EXPECT_EQ(describe(cell(1, 1)), describe(update_log.last[0]));
    EXPECT_EQ(dirty_rects().count, 0);

    // A flush after that one copies only what it lists.
    fill(get_screen(), 240, 0, 0);
    add_dirty_rect(cell(1, 1));
    flush_dirty();
    expect_screen_shows({cell(1, 1)}, "the flush after the whole screen");
}

struct ClipCase {
    SDL_Rect listed;
    SDL_Rect updated; // what the update receives; w and h 0 when nothing is left
};

const ClipCase CLIP_CASES[] = {
    {rect(630, 470, 20, 20), rect(630, 470, 10, 10)},
    {rect(-5, -6, 20, 20), rect(0, 0, 15, 14)},
    {rect(-30, 100, 20, 20), rect(-30, 100, 0, 0)},
    {rect(700, 10, 8, 8), rect(700, 10, 0, 0)},
};

TEST_F(Flush, EntriesReachingPastTheEdgesAreClippedForTheUpdate)
{
    for (const ClipCase &c : CLIP_CASES) {
        SetUp();
        add_dirty_rect(c.listed);
        flush_dirty();
        ASSERT_EQ(update_log.last.size(), 1u);
        const SDL_Rect &got = update_log.last[0];
        if (c.updated.w == 0)
            EXPECT_TRUE(got.w == 0 || got.h == 0)
                << describe(c.listed) << " gave " << describe(got);
        else
            EXPECT_EQ(describe(c.updated), describe(got)) << describe(c.listed);
        expect_screen_shows({c.updated.w ? c.updated : rect(0, 0, 0, 0)}, "clipped entry");
    }
}

} // namespace
