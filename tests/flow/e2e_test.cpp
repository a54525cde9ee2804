// The real game under a private X server, played with synthetic key presses and judged from
// what reached the screen: X screen dumps and the game's own F2 screenshots.
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "screen_image.h"
#include "support/asset_names.h"
#include "support/files.h"
#include "support/process.h"
#include "support/xvfb.h"
#include "gtest/gtest.h"

namespace {

const Rgb8 BACKGROUND = {0, 255, 192};
const Rgb8 MESSAGE_INK = {250, 16, 0};
const Rgb8 PANEL_INK = {250, 16, 0};
const Rgb8 PAUSE_INK = {0, 168, 224};
const int BANNER_POINTS = 52;
const int PANEL_POINTS = 20;
const int PANEL_WIDTH = 92;
const int PANEL_TEXT_Y = 24;
const int LEFT_PANEL_X = 0;
const int RIGHT_PANEL_X = 548;
const std::string FONT = std::string(QUILLVEX_RUN_DIR "/") + asset_name(FONT_FILE);
const std::vector<std::string> ASSETS = all_asset_names();
const std::string START_LINES = "Joy inicializado: \nJoyerror: \n";

void pause_ms(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

int banner_mismatches(const ScreenImage &img, const std::string &text)
{
    TextMask t = render_text(FONT, BANNER_POINTS, text);
    return mismatches(img, 0, 0, img.width, img.height, t, 320 - t.width / 2, 240 - t.height / 2,
                      MESSAGE_INK, BACKGROUND);
}

// Compares the whole width of a panel's text strip with text placed as the game places it.
int panel_mismatches(const ScreenImage &img, int panel_x, const std::string &text)
{
    TextMask t = render_text(FONT, PANEL_POINTS, text);
    return mismatches(img, panel_x, PANEL_TEXT_Y, PANEL_WIDTH, t.height, t,
                      panel_x + (PANEL_WIDTH - t.width) / 2, PANEL_TEXT_Y, PANEL_INK, BACKGROUND);
}

// The seconds the right panel shows, or -1 when it shows no number of the clock.
int clock_shown(const ScreenImage &img)
{
    for (int n = 60; n >= 0; --n)
        if (panel_mismatches(img, RIGHT_PANEL_X, std::to_string(n)) == 0)
            return n;
    return -1;
}

bool pause_banner_shown(const ScreenImage &img)
{
    TextMask t = render_text(FONT, BANNER_POINTS, "PAUSED");
    return ink_missing(img, t, 320 - t.width / 2, 240 - t.height / 2, PAUSE_INK) == 0;
}

int pause_ink(const ScreenImage &img)
{
    return count_colour(img, 0, 0, img.width, img.height, PAUSE_INK);
}

// One run of a game binary in a folder of its own with copies of the assets.
class GameOnScreen : public testing::Test {
  protected:
    Xvfb x{24};
    std::string folder;
    std::unique_ptr<Child> game;

    void SetUp() override
    {
        ASSERT_FALSE(x.display().empty()) << "Xvfb did not start";
        folder = make_temp_dir();
        copy_files(QUILLVEX_RUN_DIR, folder, ASSETS);
    }
    void TearDown() override
    {
        if (game)
            game->finish(2000);
        remove_tree(folder);
    }

    void start(const std::string &binary)
    {
        // Under the sanitizers the project's suppressions hold, even when ctest runs alone.
        game.reset(new Child(
            binary, folder,
            {"DISPLAY=" + x.display(), "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy",
             "LSAN_OPTIONS=print_suppressions=0:suppressions=" QUILLVEX_LSAN_SUPPRESSIONS}));
        ASSERT_TRUE(game->wait_for_output("Joy inicializado: ", 10000));
    }

    void press(const std::string &keys)
    {
        ASSERT_EQ(run_within("DISPLAY=" + x.display() + " xdotool key --delay 40 " + keys, 30), "");
    }

    ScreenImage grab()
    {
        ScreenImage img;
        std::string path = folder + "/screen.xwd";
        std::string command = "xwd -root -silent -display " + x.display() + " -out " + path;
        if (run_within(command, 30).empty())
            load_xwd(path, img);
        return img;
    }

    // Dumps the X screen until it satisfies the test or time runs out; the last dump.
    ScreenImage wait_for_screen(const std::function<bool(const ScreenImage &)> &wanted,
                                int timeout_ms)
    {
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
        ScreenImage img = grab();
        while (!(img.width == 640 && wanted(img)) && std::chrono::steady_clock::now() < until) {
            pause_ms(50);
            img = grab();
        }
        return img;
    }

    // Presses F2 and loads the screenshot the game wrote into its folder.
    ScreenImage screenshot()
    {
        std::set<std::string> before = screenshots_in(folder);
        press("F2");
        ScreenImage img;
        for (int tries = 0; tries < 100 && img.width == 0; ++tries) {
            pause_ms(30);
            for (const std::string &name : screenshots_in(folder)) {
                struct stat st;
                std::string path = folder + "/" + name;
                if (!before.count(name) && stat(path.c_str(), &st) == 0 &&
                    st.st_size >= 640 * 480 * 3)
                    load_bmp(path, img);
            }
        }
        return img;
    }
};

bool is_title(const ScreenImage &img)
{
    return banner_mismatches(img, "QUILLVEX") == 0;
}

TEST_F(GameOnScreen, TitleLevelPauseQuitToTitleAndLeave)
{
    start(QUILLVEX_BINARY);
    ScreenImage title = wait_for_screen(is_title, 5000);
    ASSERT_EQ(title.width, 640);
    EXPECT_EQ(banner_mismatches(title, "QUILLVEX"), 0)
        << "the title must stand alone on the background";

    press("space");
    // The clock appears at the end of the first tick.
    pause_ms(300);
    ScreenImage playing = screenshot();
    ASSERT_EQ(playing.width, 640) << "no F2 screenshot appeared";
    EXPECT_EQ(panel_mismatches(playing, LEFT_PANEL_X, "LEVEL 1"), 0);
    EXPECT_NE(panel_mismatches(playing, LEFT_PANEL_X, "LEVEL 2"), 0)
        << "the comparison tells levels apart";
    int before_pause = clock_shown(playing);
    EXPECT_GE(before_pause, 55);
    EXPECT_LE(before_pause, 60);
    EXPECT_EQ(pause_ink(playing), 0);

    press("space");
    ScreenImage paused = wait_for_screen(pause_banner_shown, 3000);
    EXPECT_TRUE(pause_banner_shown(paused));
    // Long enough that a clock running on through the pause would show it.
    pause_ms(2500);
    paused = grab();
    EXPECT_TRUE(pause_banner_shown(paused));
    EXPECT_EQ(clock_shown(paused), before_pause);

    press("space");
    ScreenImage resumed = screenshot();
    ASSERT_EQ(resumed.width, 640);
    EXPECT_EQ(pause_ink(resumed), 0) << "the pause banner stayed after the resume";
    int after_pause = clock_shown(resumed);
    EXPECT_TRUE(after_pause == before_pause || after_pause == before_pause - 1) << after_pause;
    EXPECT_EQ(panel_mismatches(resumed, LEFT_PANEL_X, "LEVEL 1"), 0);

    press("Escape");
    EXPECT_TRUE(is_title(wait_for_screen(is_title, 3000)))
        << "Escape during play must return to the title";

    press("Escape");
    ChildResult result = game->finish(5000);
    EXPECT_FALSE(result.timed_out);
    EXPECT_EQ(result.signal, 0);
    EXPECT_EQ(result.exit_status, 0)
        << "the menu program is absent, so the failed exec ends with 0";
    EXPECT_EQ(result.out, START_LINES);
    EXPECT_EQ(result.err, "");
}

TEST_F(GameOnScreen, LeavingHandsOverToTheMenuProgram)
{
    const std::string menu_dir = QUILLVEX_MENUTEST_DIR;
    const std::string record = menu_dir + "/handover.txt";
    mkdir(menu_dir.c_str(), 0755);
    unlink(record.c_str());
    write_file(menu_dir + "/gp2xmenu",
               "#!/bin/sh\n{ pwd; echo \"$0\"; echo \"$#\"; } > " + record + "\n");
    chmod((menu_dir + "/gp2xmenu").c_str(), 0755);

    start(QUILLVEX_MENUTEST_BINARY);
    ASSERT_TRUE(is_title(wait_for_screen(is_title, 5000)));
    press("Escape");
    ChildResult result = game->finish(5000);
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(result.out, START_LINES);
    EXPECT_EQ(read_file(record), menu_dir + "\n" + menu_dir + "/gp2xmenu\n0\n");
    unlink(record.c_str());
    unlink((menu_dir + "/gp2xmenu").c_str());
}

} // namespace
