// The real game under its own X server at the handheld's 16 bits, played with random keys
// for a minute: afterwards it must still answer a key, leave on SIGTERM with status 0 and no
// sanitizer or leak report, and (in the build as shipped) hold its resident memory within
// 1 MiB of what it had after the first ten seconds.
//
// QUILLVEX_SOAK_SECONDS sets the length (60 by default), QUILLVEX_SOAK_SEED the key sequence
// (random by default, printed either way): the same seed gives the same keys at the same
// moments, though the robots, seeded by the game's clock, move their own way.
#include <signal.h>
#include <sys/types.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "asset_names.h"
#include "files.h"
#include "process.h"
#include "screen_image.h"
#include "xvfb.h"

namespace fs = std::filesystem;

namespace {

const int DEFAULT_SECONDS = 60;
const int SETTLE_SECONDS = 10;
const long GROWTH_LIMIT_KB = 1024;
// The longest move holds keys for under three seconds.
const int X_CLIENT_SECONDS = 30;
// What SDL writes for a 16-bit screen: the picture turned to 24 bits, after its header.
const std::uintmax_t SCREENSHOT_BYTES = 54 + 640 * 480 * 3;

int env_number(const char *name, int fallback)
{
    const char *text = getenv(name);
    return text && *text ? atoi(text) : fallback;
}

void pause_ms(long ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// A line of /proc/PID/status, without its name; empty when the process is gone.
std::string status_field(pid_t pid, const std::string &name)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind(name + ":", 0) == 0)
            return line.substr(name.size() + 1);
    return "";
}

long resident_kb(pid_t pid)
{
    return atol(status_field(pid, "VmRSS").c_str());
}

bool still_running(pid_t pid)
{
    std::string state = status_field(pid, "State");
    return !state.empty() && state.find('Z') == std::string::npos;
}

class Soak : public ::testing::Test {
  protected:
    void SetUp() override
    {
        ASSERT_FALSE(x.display().empty()) << "Xvfb did not start";
        dir = make_temp_dir();
        ASSERT_FALSE(dir.empty());
        copy_files(QUILLVEX_RUN_DIR, dir, all_asset_names());
    }
    void TearDown() override
    {
        remove_tree(dir);
    }
    void xdotool(const std::string &args)
    {
        ASSERT_EQ(run_within("DISPLAY=" + x.display() + " xdotool " + args, X_CLIENT_SECONDS), "");
    }
    // The screen's pixels: two dumps of the same screen differ in bytes xwd leaves unset.
    ScreenImage grab()
    {
        std::string path = dir + "/screen.xwd";
        std::string command = "xwd -root -silent -display " + x.display() + " -out " + path;
        ScreenImage image;
        EXPECT_EQ(run_within(command, X_CLIENT_SECONDS), "");
        EXPECT_TRUE(load_xwd(path, image)) << "no screen dump in " << path;
        return image;
    }
    // Checks and removes the game's screenshots so far: each one whole.
    int collect_screenshots()
    {
        int count = 0;
        std::error_code error;
        for (const std::string &name : screenshots_in(dir)) {
            fs::path shot = fs::path(dir) / name;
            EXPECT_EQ(fs::file_size(shot, error), SCREENSHOT_BYTES)
                << shot << " " << error.message();
            fs::remove(shot, error);
            ++count;
        }
        return count;
    }
    Xvfb x{16};
    std::string dir;
};

// Escape leaves the game from the title, so it only ever comes right behind Return: the
// screen that reads the Return (title or result) starts an attempt, or play and the pause
// ignore it, and the Escape then returns to the title.
const char TO_TITLE[] = "key --delay 0 Return Escape";

// One random move of a player: mostly arrows held for a while, sometimes two at once, a
// pause (mostly resumed soon), a start, a screenshot, a quit to the title, or a rest.
std::string random_move(std::mt19937 &chance, bool *screenshot)
{
    static const char *ARROWS[] = {"Left", "Right", "Up", "Down"};
    auto arrow = [&] {
        return std::string(ARROWS[chance() % 4]);
    };
    auto wait = [&](int low_ms, int high_ms) {
        unsigned ms =
            static_cast<unsigned>(low_ms) + chance() % static_cast<unsigned>(high_ms - low_ms);
        return " sleep " + std::to_string(ms / 1000.0) + " ";
    };
    *screenshot = false;
    unsigned roll = chance() % 100;
    if (roll < 50) {
        std::string a = arrow();
        return "keydown " + a + wait(20, 500) + "keyup " + a;
    }
    if (roll < 62) {
        std::string a = arrow(), b = arrow();
        return "keydown " + a + wait(20, 300) + "keydown " + b + wait(20, 300) + "keyup " + a +
               wait(1, 200) + "keyup " + b;
    }
    if (roll < 70)
        return "key space" + wait(100, 2000) + "key space";
    if (roll < 72)
        return "key space";
    if (roll < 80)
        return "key Return";
    if (roll < 84) {
        *screenshot = true;
        return "key F2";
    }
    if (roll < 86)
        return TO_TITLE;
    return wait(200, 1500);
}

TEST_F(Soak, RandomKeysForAMinuteLeaveTheGameAnsweringWithItsMemoryFlat)
{
    const int seconds = env_number("QUILLVEX_SOAK_SECONDS", DEFAULT_SECONDS);
    const unsigned seed = static_cast<unsigned>(
        env_number("QUILLVEX_SOAK_SEED", static_cast<int>(std::random_device()() & 0x7fffffff)));
    printf("soak: %d s of random keys, seed %u (QUILLVEX_SOAK_SEED=%u replays them)\n", seconds,
           seed, seed);
    RecordProperty("seed", static_cast<int>(seed));
    std::mt19937 chance(seed);

    Child game(QUILLVEX_BINARY, dir,
               {"DISPLAY=" + x.display(), "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy",
                "LSAN_OPTIONS=print_suppressions=0:suppressions=" QUILLVEX_LSAN_SUPPRESSIONS});
    ASSERT_TRUE(game.wait_for_output("Joyerror: \n", 10000));

    using clock = std::chrono::steady_clock;
    const auto start = clock::now();
    auto elapsed = [&] {
        return std::chrono::duration<double>(clock::now() - start).count();
    };
    long settled_kb = 0;
    int moves = 0, screenshots = 0;
    double last_screenshot = -10;
    // The first ten seconds, before memory is measured, open with one of everything the
    // game sets up on first use: an attempt, the pause, the title again, and two screenshots
    // (the C library maps the first one's buffer and gives it back, but keeps the second in
    // its heap for the next).
    const std::vector<std::string> opening = {
        "key Return",       "sleep 0.3 key F2", "sleep 0.3 key space", "sleep 0.3 key space",
        "sleep 0.3 key F2", TO_TITLE,           "key Return",          "sleep 0.3 key F2"};
    while (elapsed() < seconds) {
        ASSERT_TRUE(still_running(game.pid()))
            << "the game ended after " << moves << " moves, seed " << seed << ": "
            << game.finish(1000).err;
        if (!settled_kb && elapsed() >= SETTLE_SECONDS)
            settled_kb = resident_kb(game.pid());
        // Screenshots are looked at once the game has surely finished writing them.
        if (elapsed() - last_screenshot > 1.0)
            screenshots += collect_screenshots();
        bool screenshot = false;
        if (moves < static_cast<int>(opening.size())) {
            screenshot = opening[moves].find("F2") != std::string::npos;
            xdotool(opening[moves]);
        } else {
            xdotool(random_move(chance, &screenshot));
        }
        if (screenshot)
            last_screenshot = elapsed();
        ++moves;
        pause_ms(static_cast<long>(chance() % 150));
    }
    const long final_kb = resident_kb(game.pid());

    // Still answering: from the title, which stands still, a key starts an attempt.
    xdotool(TO_TITLE);
    pause_ms(700);
    ScreenImage title = grab();
    ASSERT_EQ(title.width, 640);
    pause_ms(300);
    EXPECT_EQ(pixels_differing(grab(), title), 0) << "the title changed by itself";
    xdotool("key Return");
    pause_ms(700);
    EXPECT_GT(pixels_differing(grab(), title), 0) << "no answer to Return, seed " << seed;
    screenshots += collect_screenshots();

    game.send_signal(SIGTERM);
    ChildResult r = game.finish(20000);
    printf("soak: %d moves, %d screenshots; resident memory %ld KiB after %d s, %ld KiB at "
           "the end\n",
           moves, screenshots, settled_kb, SETTLE_SECONDS, final_kb);
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.exit_status, 0) << r.err;
    EXPECT_EQ(r.err, "") << "seed " << seed;
    ASSERT_GT(settled_kb, 0);
#ifndef QUILLVEX_SANITIZED
    // The sanitizers keep freed memory aside on purpose; only the shipped build is measured.
    EXPECT_LT(final_kb - settled_kb, GROWTH_LIMIT_KB) << "seed " << seed;
#endif
}

} // namespace
