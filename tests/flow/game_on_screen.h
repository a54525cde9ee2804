// The real game under a private X server, played with synthetic key presses and judged from
// what reached the screen: X screen dumps and the game's own F2 screenshots. Shared by the
// end-to-end tests at the game's own 640x480 and the screen-size tests of the SDL 2 build.
#pragma once

#include <sys/types.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "screen_image.h"
#include "support/process.h"
#include "support/xvfb.h"
#include "gtest/gtest.h"

extern const Rgb8 BACKGROUND;
extern const Rgb8 MESSAGE_INK;
extern const Rgb8 PANEL_INK;
extern const Rgb8 PAUSE_INK;
extern const int PANEL_WIDTH;
extern const int LEFT_PANEL_X;
extern const int RIGHT_PANEL_X;
extern const std::string START_LINES;

void pause_ms(int ms);
// What a shell command printed on its first line.
std::string first_line_of(const std::string &command);
// True while the process runs: there, and not a zombie waiting to be reaped.
bool running(pid_t pid);

// Each of these reads a picture of the game's own 640x480.
int banner_mismatches(const ScreenImage &img, const std::string &text);
// Compares the whole width of a panel's text strip with text placed as the game places it.
int panel_mismatches(const ScreenImage &img, int panel_x, const std::string &text);
// The seconds the right panel shows, or -1 when it shows no number of the clock.
int clock_shown(const ScreenImage &img);
bool pause_banner_shown(const ScreenImage &img);
int pause_ink(const ScreenImage &img);
bool is_title(const ScreenImage &img);
bool is_level_1(const ScreenImage &img);

// The preloaded library fixing the game's clock, and so its seed, at 37: with no key held the
// ball outlives the minute, whatever a test does for a while.
std::vector<std::string> seed_37();

// The X server's screen.
struct ScreenMode {
    int width, height, depth;
};
const ScreenMode GAME_SCREEN = {640, 480, 24};

// One run of a game binary in a folder of its own with copies of the assets.
class GameOnScreen : public testing::Test {
  protected:
    explicit GameOnScreen(ScreenMode screen_mode = GAME_SCREEN)
        : mode(screen_mode), x(mode.width, mode.height, mode.depth)
    {
    }
    ScreenMode mode;
    Xvfb x;
    std::string folder;
    std::unique_ptr<Child> game;

    void SetUp() override;
    void TearDown() override;
    void start(const std::string &binary, const std::vector<std::string> &more_env = {});
    void press(const std::string &keys);
    // The whole X screen; empty if it could not be dumped.
    ScreenImage grab();
    // The bytes of an X screen dump, for telling whether the screen changed.
    std::string dump();
    // Holds a key down for ms, as a player would, the X server repeating it meanwhile.
    void hold(const std::string &key, int ms);
    void xdotool(const std::string &args);
    // The X window of that name, waited for up to 5 s; empty if none appeared.
    std::string window_named(const std::string &name);
    // Dumps the X screen until it satisfies the test or time runs out; the last dump.
    ScreenImage wait_for_screen(const std::function<bool(const ScreenImage &)> &wanted,
                                int timeout_ms);
    // Presses F2 and loads the screenshot the game wrote into its folder.
    ScreenImage screenshot();
    // The screenshot that F2 pressed before is writing, waited for up to timeout_ms.
    ScreenImage new_screenshot(const std::set<std::string> &before, int timeout_ms);

  private:
    bool write_dump();
};

// Another program's window over the game's: xlogo, a program of this machine's even in a
// cross build, whose programs start through the emulator.
class OtherWindow {
  public:
    explicit OtherWindow(const std::string &display);
    ~OtherWindow()
    {
        close();
    }
    void close();

  private:
    pid_t pid_ = -1;
};
