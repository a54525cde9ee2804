// The real game under a private X server, played with synthetic key presses and judged from
// what reached the screen: X screen dumps and the game's own F2 screenshots.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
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

// What a shell command printed on its first line.
std::string first_line_of(const std::string &command)
{
    std::string line;
    FILE *out = popen(command.c_str(), "r");
    if (!out)
        return line;
    for (int c = fgetc(out); c != EOF && c != '\n'; c = fgetc(out))
        line += static_cast<char>(c);
    pclose(out);
    return line;
}

// True while the process runs: there, and not a zombie waiting to be reaped.
bool running(pid_t pid)
{
    std::string stat = read_file("/proc/" + std::to_string(pid) + "/stat");
    size_t close_paren = stat.rfind(')');
    return close_paren != std::string::npos && close_paren + 2 < stat.size() &&
           stat[close_paren + 2] != 'Z';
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

    void start(const std::string &binary, const std::vector<std::string> &more_env = {})
    {
        // Under the sanitizers the project's suppressions hold, even when ctest runs alone.
        std::vector<std::string> env = {
            "DISPLAY=" + x.display(), "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy",
            "LSAN_OPTIONS=print_suppressions=0:suppressions=" QUILLVEX_LSAN_SUPPRESSIONS};
        env.insert(env.end(), more_env.begin(), more_env.end());
        game.reset(new Child(binary, folder, env));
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

    // Holds a key down for ms, as a player would, the X server repeating it meanwhile.
    void hold(const std::string &key, int ms)
    {
        std::string command = "DISPLAY=" + x.display() + " xdotool keydown " + key + " sleep " +
                              std::to_string(ms / 1000.0) + " keyup " + key;
        ASSERT_EQ(system(command.c_str()), 0) << command;
    }

    void xdotool(const std::string &args)
    {
        std::string command = "DISPLAY=" + x.display() + " xdotool " + args + " >/dev/null";
        ASSERT_EQ(system(command.c_str()), 0) << command;
    }

    // The X window of that name, waited for up to 5 s; empty if none appeared.
    std::string window_named(const std::string &name)
    {
        std::string command =
            "DISPLAY=" + x.display() + " xdotool search --name '^" + name + "$' | head -n 1";
        for (int tries = 0; tries < 100; ++tries) {
            std::string id = first_line_of(command);
            if (!id.empty())
                return id;
            pause_ms(50);
        }
        ADD_FAILURE() << "no window named " << name << " appeared in 5 s";
        return "";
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

// The preloaded library fixing the game's clock, and so its seed, at 37: with no key held the
// ball outlives the minute, whatever a test does for a while. Under an emulator the library
// goes to the game, not to the emulator itself.
std::vector<std::string> seed_37()
{
    std::string preload = emulator_command().empty() ? "LD_PRELOAD=" : "QEMU_SET_ENV=LD_PRELOAD=";
    const char *asan = getenv("ASAN_OPTIONS");
    return {preload + QUILLVEX_SLOW_SCREENSHOT, "QUILLVEX_FIXED_TIME=37",
            "ASAN_OPTIONS=" + std::string(asan ? asan : "") + ":verify_asan_link_order=0"};
}

// Another program's window over the game's: xlogo, a program of this machine's even in a
// cross build, whose programs start through the emulator.
class OtherWindow {
  public:
    explicit OtherWindow(const std::string &display)
    {
        pid_ = fork();
        if (pid_ == 0) {
            setenv("DISPLAY", display.c_str(), 1);
            execl("/usr/bin/xlogo", "xlogo", "-geometry", "300x300+170+90",
                  static_cast<char *>(nullptr));
            _exit(127);
        }
    }
    ~OtherWindow()
    {
        close();
    }
    void close()
    {
        if (pid_ <= 0)
            return;
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

  private:
    pid_t pid_ = -1;
};

bool is_level_1(const ScreenImage &img)
{
    return panel_mismatches(img, LEFT_PANEL_X, "LEVEL 1") == 0;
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
