// The real game under a private X server, played with synthetic key presses and judged from
// what reached the screen: X screen dumps and the game's own F2 screenshots.
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "game_on_screen.h"
#include "support/files.h"

namespace {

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

// A player holding a key gets what one press gives, however long the X server repeats it:
// one screenshot, one pause, one quit of the level.
TEST_F(GameOnScreen, AHeldKeyActsOnce)
{
    // Three seconds of play without a key before the pause: no robot may end it first.
    start(QUILLVEX_BINARY, seed_37());
    ASSERT_TRUE(is_title(wait_for_screen(is_title, 5000)));
    press("Return");
    ASSERT_TRUE(is_level_1(wait_for_screen(is_level_1, 3000)));

    hold("F2", 2500);
    pause_ms(500);
    EXPECT_EQ(screenshots_in(folder).size(), 1u) << "F2 held for 2.5 s";

    hold("space", 2500);
    pause_ms(500);
    EXPECT_TRUE(pause_banner_shown(grab())) << "Space held for 2.5 s must leave the game paused";

    hold("Escape", 2500);
    pause_ms(500);
    EXPECT_TRUE(is_title(grab())) << "Escape held in the pause must land on the title";
    EXPECT_TRUE(running(game->pid())) << "and stay there, not leave the game";
    press("Escape");
    ChildResult result = game->finish(5000);
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(result.err, "");
}

// Another window taking the focus (SDL 2 frees a full-screen window's surface then) and a
// resize and back leave the picture whole and the game's drawing reaching the screen.
TEST_F(GameOnScreen, ThePictureSurvivesAnotherWindowAndAResize)
{
    start(QUILLVEX_BINARY);
    ASSERT_TRUE(is_title(wait_for_screen(is_title, 5000)));
    std::string game_window = window_named("Quillvex");
    ASSERT_FALSE(game_window.empty());

    OtherWindow other(x.display());
    std::string other_window = window_named("xlogo");
    ASSERT_FALSE(other_window.empty());
    xdotool("windowfocus " + other_window);
    pause_ms(300);
    other.close();
    xdotool("windowfocus " + game_window);
    EXPECT_TRUE(is_title(wait_for_screen(is_title, 3000)))
        << "the title must be whole again after the other window left";

    xdotool("windowsize " + game_window + " 600 400");
    pause_ms(300);
    xdotool("windowsize " + game_window + " 640 480");
    EXPECT_TRUE(is_title(wait_for_screen(is_title, 3000)))
        << "the title must be whole again after a resize and back";

    press("Return");
    EXPECT_TRUE(is_level_1(wait_for_screen(is_level_1, 3000)))
        << "the level's frames must reach the screen";
}

// A screenshot whose file takes 1.5 s to open, early in level 1, is time off the clock, once:
// the attempt plays on and the clock counts down from where it was, without a jump.
TEST_F(GameOnScreen, ASlowScreenshotCostsNoTimeAndNoLife)
{
    std::vector<std::string> env = seed_37();
    env.push_back("QUILLVEX_SLOW_BMP_MS=1500");
    start(QUILLVEX_BINARY, env);
    ASSERT_TRUE(is_title(wait_for_screen(is_title, 5000)));
    using Clock = std::chrono::steady_clock;
    auto pressed = Clock::now();
    press("Return");
    ASSERT_EQ(clock_shown(wait_for_screen(
                  [](const ScreenImage &img) { return is_level_1(img) && clock_shown(img) == 60; },
                  3000)),
              60);
    auto seen = Clock::now();
    pause_ms(300);
    press("F2");
    int shown = 60;
    bool went_up = false;
    Clock::time_point grab_began, grab_ended;
    while (Clock::now() < seen + std::chrono::milliseconds(4000)) {
        grab_began = Clock::now();
        ScreenImage img = grab();
        grab_ended = Clock::now();
        int now = clock_shown(img);
        ASSERT_TRUE(is_level_1(img) && now > 0) << "the attempt ended, its clock at " << now;
        went_up = went_up || now > shown;
        shown = now;
        pause_ms(100);
    }
    EXPECT_FALSE(went_up) << "the clock went back up";
    // The level began between the Return and the first sight of it; of the time since, the
    // 1.5 s of the screenshot's drain do not count. A fifth of a second either way for the
    // moments the screen was read.
    auto played_ms = [](Clock::time_point from, Clock::time_point to) {
        return std::chrono::duration_cast<std::chrono::milliseconds>(to - from).count() - 1500;
    };
    int least = 60 - static_cast<int>((played_ms(pressed, grab_ended) + 200) / 1000);
    int most = 60 - static_cast<int>((played_ms(seen, grab_began) - 200) / 1000);
    EXPECT_GE(shown, least);
    EXPECT_LE(shown, most);
    EXPECT_EQ(screenshots_in(folder).size(), 1u);
}

} // namespace
