#include "game_on_screen.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "support/asset_names.h"
#include "support/files.h"

const Rgb8 BACKGROUND = {0, 255, 192};
const Rgb8 MESSAGE_INK = {250, 16, 0};
const Rgb8 PANEL_INK = {250, 16, 0};
const Rgb8 PAUSE_INK = {0, 168, 224};
const int PANEL_WIDTH = 92;
const int LEFT_PANEL_X = 0;
const int RIGHT_PANEL_X = 548;
const std::string START_LINES = "Joy inicializado: \nJoyerror: \n";

static const int BANNER_POINTS = 52;
static const int PANEL_POINTS = 20;
static const int PANEL_TEXT_Y = 24;
static const std::string FONT = std::string(QUILLVEX_RUN_DIR "/") + asset_name(FONT_FILE);
static const std::vector<std::string> ASSETS = all_asset_names();

void pause_ms(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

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

int panel_mismatches(const ScreenImage &img, int panel_x, const std::string &text)
{
    TextMask t = render_text(FONT, PANEL_POINTS, text);
    return mismatches(img, panel_x, PANEL_TEXT_Y, PANEL_WIDTH, t.height, t,
                      panel_x + (PANEL_WIDTH - t.width) / 2, PANEL_TEXT_Y, PANEL_INK, BACKGROUND);
}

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

bool is_title(const ScreenImage &img)
{
    return banner_mismatches(img, "QUILLVEX") == 0;
}

bool is_level_1(const ScreenImage &img)
{
    return panel_mismatches(img, LEFT_PANEL_X, "LEVEL 1") == 0;
}

// Under an emulator the library goes to the game, not to the emulator itself.
std::vector<std::string> seed_37()
{
    std::string preload = emulator_command().empty() ? "LD_PRELOAD=" : "QEMU_SET_ENV=LD_PRELOAD=";
    const char *asan = getenv("ASAN_OPTIONS");
    return {preload + QUILLVEX_SLOW_SCREENSHOT, "QUILLVEX_FIXED_TIME=37",
            "ASAN_OPTIONS=" + std::string(asan ? asan : "") + ":verify_asan_link_order=0"};
}

void GameOnScreen::SetUp()
{
    ASSERT_FALSE(x.display().empty()) << "Xvfb did not start";
    folder = make_temp_dir();
    copy_files(QUILLVEX_RUN_DIR, folder, ASSETS);
}

void GameOnScreen::TearDown()
{
    if (game)
        game->finish(2000);
    remove_tree(folder);
}

void GameOnScreen::start(const std::string &binary, const std::vector<std::string> &more_env)
{
    // Under the sanitizers the project's suppressions hold, even when ctest runs alone.
    std::vector<std::string> env = {
        "DISPLAY=" + x.display(), "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy",
        "LSAN_OPTIONS=print_suppressions=0:suppressions=" QUILLVEX_LSAN_SUPPRESSIONS};
    env.insert(env.end(), more_env.begin(), more_env.end());
    game.reset(new Child(binary, folder, env));
    ASSERT_TRUE(game->wait_for_output("Joy inicializado: ", 10000));
}

void GameOnScreen::press(const std::string &keys)
{
    ASSERT_EQ(run_within("DISPLAY=" + x.display() + " xdotool key --delay 40 " + keys, 30), "");
}

// The screen dumped to the folder's screen.xwd; false if xwd failed.
bool GameOnScreen::write_dump()
{
    std::string command =
        "xwd -root -silent -display " + x.display() + " -out " + folder + "/screen.xwd";
    return run_within(command, 30).empty();
}

std::string GameOnScreen::dump()
{
    return write_dump() ? read_file(folder + "/screen.xwd") : "";
}

ScreenImage GameOnScreen::grab()
{
    ScreenImage img;
    if (write_dump())
        load_xwd(folder + "/screen.xwd", img);
    return img;
}

void GameOnScreen::hold(const std::string &key, int ms)
{
    std::string command = "DISPLAY=" + x.display() + " xdotool keydown " + key + " sleep " +
                          std::to_string(ms / 1000.0) + " keyup " + key;
    ASSERT_EQ(system(command.c_str()), 0) << command;
}

void GameOnScreen::xdotool(const std::string &args)
{
    std::string command = "DISPLAY=" + x.display() + " xdotool " + args + " >/dev/null";
    ASSERT_EQ(system(command.c_str()), 0) << command;
}

std::string GameOnScreen::window_named(const std::string &name)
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

ScreenImage GameOnScreen::wait_for_screen(const std::function<bool(const ScreenImage &)> &wanted,
                                          int timeout_ms)
{
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    auto whole = [this](const ScreenImage &img) {
        return img.width == mode.width && img.height == mode.height;
    };
    ScreenImage img = grab();
    while (!(whole(img) && wanted(img)) && std::chrono::steady_clock::now() < until) {
        pause_ms(50);
        img = grab();
    }
    return img;
}

ScreenImage GameOnScreen::new_screenshot(const std::set<std::string> &before, int timeout_ms)
{
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    ScreenImage img;
    while (img.width == 0 && std::chrono::steady_clock::now() < until) {
        pause_ms(30);
        for (const std::string &name : screenshots_in(folder)) {
            struct stat st;
            std::string path = folder + "/" + name;
            if (!before.count(name) && stat(path.c_str(), &st) == 0 && st.st_size >= 640 * 480 * 3)
                load_bmp(path, img);
        }
    }
    return img;
}

ScreenImage GameOnScreen::screenshot()
{
    std::set<std::string> before = screenshots_in(folder);
    press("F2");
    return new_screenshot(before, 3000);
}

OtherWindow::OtherWindow(const std::string &display)
{
    pid_ = fork();
    if (pid_ == 0) {
        setenv("DISPLAY", display.c_str(), 1);
        execl("/usr/bin/xlogo", "xlogo", "-geometry", "300x300+170+90",
              static_cast<char *>(nullptr));
        _exit(127);
    }
}

void OtherWindow::close()
{
    if (pid_ <= 0)
        return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
}
