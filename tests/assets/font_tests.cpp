// The font as SDL_ttf measures it at the game's two sizes: every text the game draws must
// fit the limits its text drawing enforces, or the game stops with a fatal error.

#include "asset_io.h"

#include "SDL_ttf.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr int SMALL_POINTS = 20;
constexpr int LARGE_POINTS = 52;
constexpr int PANEL_TEXT_MAX_WIDTH = 91;
constexpr int CELL_HEIGHT = 24; // the small line sits in the panel beside one maze row
constexpr int BANNER_MAX_WIDTH = 639;
constexpr int BANNER_MAX_HEIGHT = 479;
constexpr int HIGHEST_LEVEL = 9999;

const char *const BANNERS[] = {"QUILLVEX", "YOU FAIL IT!", "KICKTUSH!", "PAUSED"};

struct Size {
    int w = -1;
    int h = -1;
};

class FontTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite()
    {
        ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
        small = TTF_OpenFont(asset_path(asset_name(FONT_FILE)).c_str(), SMALL_POINTS);
        large = TTF_OpenFont(asset_path(asset_name(FONT_FILE)).c_str(), LARGE_POINTS);
    }
    static void TearDownTestSuite()
    {
        if (small)
            TTF_CloseFont(small);
        if (large)
            TTF_CloseFont(large);
        small = large = nullptr;
        TTF_Quit();
    }
    void SetUp() override
    {
        ASSERT_NE(small, nullptr) << TTF_GetError();
        ASSERT_NE(large, nullptr) << TTF_GetError();
    }

    static Size measure(TTF_Font *font, const std::string &text)
    {
        Size s;
        EXPECT_EQ(TTF_SizeText(font, text.c_str(), &s.w, &s.h), 0) << text;
        return s;
    }

    static TTF_Font *small;
    static TTF_Font *large;
};

TTF_Font *FontTest::small = nullptr;
TTF_Font *FontTest::large = nullptr;

TEST_F(FontTest, EveryLevelLineFitsTheLeftPanel)
{
    int widest = 0;
    int widest_level = 0;
    for (int level = 1; level <= HIGHEST_LEVEL; ++level) {
        const Size s = measure(small, "LEVEL " + std::to_string(level));
        if (s.w > widest) {
            widest = s.w;
            widest_level = level;
        }
    }
    RecordProperty("widest_level_line",
                   "LEVEL " + std::to_string(widest_level) + " " + std::to_string(widest));
    EXPECT_LE(widest, PANEL_TEXT_MAX_WIDTH) << "LEVEL " << widest_level;
    EXPECT_GT(widest, 0);
}

TEST_F(FontTest, SmallLineFitsOneRow)
{
    const Size s = measure(small, "LEVEL 1");
    RecordProperty("small_line_height", s.h);
    EXPECT_LE(s.h, CELL_HEIGHT);
    EXPECT_EQ(s.h, TTF_FontHeight(small));
}

TEST_F(FontTest, BannersFitTheScreen)
{
    for (const char *text : BANNERS) {
        const Size s = measure(large, text);
        RecordProperty(text, std::to_string(s.w) + "x" + std::to_string(s.h));
        EXPECT_GT(s.w, 0) << text;
        EXPECT_LE(s.w, BANNER_MAX_WIDTH) << text;
        EXPECT_LE(s.h, BANNER_MAX_HEIGHT) << text;
    }
}

// Blended rendering is how the game draws all its text; the font must give it glyphs.
TEST_F(FontTest, RendersLatinOneText)
{
    const SDL_Color red = {250, 16, 0, 0};
    SDL_Surface *rendered = TTF_RenderText_Blended(small, "LEVEL 10", red);
    ASSERT_NE(rendered, nullptr) << TTF_GetError();
    EXPECT_EQ(rendered->w, measure(small, "LEVEL 10").w);
    SDL_FreeSurface(rendered);
}

} // namespace
