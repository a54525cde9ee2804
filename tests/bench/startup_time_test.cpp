// The start-up timer stops at the title banner on the display, not at an earlier update.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "SDL.h"
#include "asset_names.h"
#include "gfx/display.h"
#include "pixels.h"
#include "process.h"
#include "xvfb.h"

static const std::string GAME = QUILLVEX_RUN_DIR "/quillvex";

// Pixels of the surface, over the whole screen, equal to the given colour.
static int pixels_of(const SDL_Surface *s, Rgb c)
{
    Uint32 value = SDL_MapRGB(s->format, c.r, c.g, c.b);
    int count = 0;
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x)
            if (surface_pixel(s, x, y) == value)
                ++count;
    return count;
}

class InGameFolder : public testing::Test {
  protected:
    std::string folder;
    void SetUp() override
    {
        folder = make_game_folder(QUILLVEX_RUN_DIR);
        ASSERT_FALSE(folder.empty());
    }
    void TearDown() override
    {
        remove_tree(folder);
    }
};

using TitleProbe = InGameFolder;

// SDL itself shows a black screen inside the video mode call, and start-up shows the plain
// background, both before the title: the probe must let both pass.
TEST_F(TitleProbe, StopsTheGameWithTheBannerOnTheScreen)
{
    const std::string shot = folder + "/stopped-at.bmp";
    Child game(GAME, folder,
               {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy",
                "LD_PRELOAD=" QUILLVEX_TITLE_PROBE, "QUILLVEX_PROBE_SHOT=" + shot});
    ChildResult r = game.finish(20000);
    ASSERT_EQ(r.exit_status, 0) << r.err;
    SDL_Surface *s = SDL_LoadBMP(shot.c_str());
    ASSERT_NE(s, nullptr) << "the probe saved no screen";
    ASSERT_EQ(SDL_LockSurface(s), 0);
    const int banner = pixels_of(s, MESSAGE_COLOR);
    const int background = pixels_of(s, BACKGROUND_COLOR);
    SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
    // "QUILLVEX" has about 2,200 solid pixels; the rest of the title screen is background.
    EXPECT_GT(banner, 1500);
    EXPECT_GT(background, SCREEN_WIDTH * SCREEN_HEIGHT * 9 / 10);
}

struct TimerCase {
    const char *name;
    bool on_x11;
    bool real_game; // otherwise a program that ends at once and shows nothing
};

class StartupTimer : public InGameFolder, public testing::WithParamInterface<TimerCase> {};

TEST_P(StartupTimer, TimesOnlyAStartThatShowsTheTitle)
{
    const TimerCase &c = GetParam();
    std::unique_ptr<Xvfb> x;
    std::vector<std::string> env;
    std::vector<std::string> args;
    const std::string game = c.real_game ? GAME : "/bin/true";
    if (c.on_x11) {
        x.reset(new Xvfb(16)); // the handheld's depth
        ASSERT_FALSE(x->display().empty()) << "Xvfb did not start";
        env.push_back("DISPLAY=" + x->display());
        args = {"x11", game, "3"};
    } else {
        args = {"dummy", game, QUILLVEX_TITLE_PROBE, "3"};
    }
    Child timer(QUILLVEX_STARTUP_TIME, folder, env, args);
    ChildResult r = timer.finish(60000);
    if (!c.real_game) {
        EXPECT_EQ(r.exit_status, 1) << r.out;
        EXPECT_NE(r.err.find("did not reach the title"), std::string::npos) << r.err;
        return;
    }
    ASSERT_EQ(r.exit_status, 0) << r.err;
    double ms = atof(r.out.c_str());
    EXPECT_GT(ms, 0.0) << r.out;
    EXPECT_LT(ms, 20000.0) << r.out;
}

INSTANTIATE_TEST_SUITE_P(Cases, StartupTimer,
                         testing::Values(TimerCase{"DummyGame", false, true},
                                         TimerCase{"DummyNothingShown", false, false},
                                         TimerCase{"X11Game", true, true},
                                         TimerCase{"X11NothingShown", true, false}),
                         [](const testing::TestParamInfo<TimerCase> &param_info) {
                             return std::string(param_info.param.name);
                         });
