// The real game binary, started headless in a temporary folder as a player's shell would.
#include <signal.h>

#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "asset_names.h"
#include "process.h"

static const std::vector<std::string> ASSETS = all_asset_names();

// SDL's dummy drivers open no window and no sound device, so the game can run on a machine that
// has neither.
static const std::vector<std::string> HEADLESS = {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"};

// Gives each test its own copy of the assets, so a test can delete or overwrite files without
// affecting the next test or the run folder.
class GameFolder : public ::testing::Test {
  protected:
    void SetUp() override
    {
        dir = make_temp_dir();
        // A fatal failure here skips the test body, so the game is not started without a folder.
        ASSERT_FALSE(dir.empty());
        copy_files(QUILLVEX_RUN_DIR, dir, ASSETS);
    }
    void TearDown() override
    {
        remove_tree(dir);
    }
    std::string dir;
};

TEST_F(GameFolder, StartsWithoutJoystickAndLeavesOnSigterm)
{
    // SIGTERM at different moments: during the rest of start-up and while the title screen
    // polls the queue, where a signal handler that takes the queue's lock would hang the game.
    for (int delay_ms : {0, 5, 20, 60, 150, 300, 310, 320, 330, 340, 350, 400}) {
        SCOPED_TRACE(delay_ms);
        Child game(QUILLVEX_BINARY, dir, HEADLESS, {"--ignored", "arguments"});
        // This line comes after the pictures have loaded but before the font, music and sounds, as
        // the failure cases below show. The delay therefore counts from a known point in start-up.
        ASSERT_TRUE(game.wait_for_output("Joyerror: \n", 10000));
        std::this_thread::sleep_for(std::chrono::milliseconds(delay_ms));
        game.send_signal(SIGTERM);
        ChildResult r = game.finish(10000);
        EXPECT_FALSE(r.timed_out);
        // No ending signal together with status 0 means the game caught SIGTERM and left by
        // itself; the default action would show up as a signal.
        EXPECT_EQ(r.signal, 0);
        EXPECT_EQ(r.exit_status, 0) << r.err;
        EXPECT_EQ(r.out, "Joy inicializado: \nJoyerror: \n");
        EXPECT_EQ(r.err, "");
    }
}

// One way to spoil the folder or the environment, with the result to expect. Empty lists leave
// that part alone, and an empty `env` means the headless set.
struct StartupFailure {
    const char *name;
    std::vector<std::string> remove;                          // files taken away
    std::vector<std::pair<std::string, std::string>> corrupt; // files overwritten
    std::vector<std::string> env;                             // replaces the headless set
    std::string message_start;                                // the fatal line up to SDL's text
    bool reaches_console;                                     // the joystick lines were written
};

// Keeps the test names readable in CTest's listing.
static void PrintTo(const StartupFailure &c, std::ostream *os)
{
    *os << c.name;
}

// `GameFolder` already derives from `Test`, so the parameter comes from the bare interface;
// `TestWithParam` would bring in a second `Test` base.
class StartupFailures : public GameFolder, public ::testing::WithParamInterface<StartupFailure> {};

TEST_P(StartupFailures, EndThroughFatalWithStatusOne)
{
    const StartupFailure &c = GetParam();
    // The deletion itself is asserted, so a misspelt or uncopied file name fails here and not as a
    // puzzling normal start.
    for (const std::string &f : c.remove)
        ASSERT_EQ(::remove((dir + "/" + f).c_str()), 0) << f;
    for (const auto &[file, content] : c.corrupt)
        write_file(dir + "/" + file, content);
    ChildResult r = run_child(QUILLVEX_BINARY, dir, c.env.empty() ? HEADLESS : c.env, 15000);
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.exit_status, 1) << r.err;
    // One line: the message, SDL's own text after it, nothing else (no sanitizer report).
    EXPECT_EQ(r.err.rfind(c.message_start, 0), 0u) << r.err;
    // The first newline must be the last character. Empty output would pass this line, as `npos`
    // equals size 0 minus 1, but it fails the check above.
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
    EXPECT_EQ(r.out, c.reaches_console ? "Joy inicializado: \nJoyerror: \n" : "");
}

static const std::string NOT_A_PNG = "this is not a picture at all";
// Begins with the four-byte signature of .it modules and then breaks off, so a check of the
// signature alone would not reject it.
static const std::string NOT_A_MODULE = "IMPM truncated";

// The last field follows the start-up order: display and pictures fail before the joystick lines
// are written, font, music and sounds after them. The first case removes two pictures, and the
// message must name the wall, which loads earlier. `name` becomes part of the test name, so it
// must be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Cases, StartupFailures,
    ::testing::Values(
        StartupFailure{"MissingWallNamedBeforeLaterPictures",
                       {"wall.png", "robot.png"},
                       {},
                       {},
                       "Error loading image ./wall.png: ",
                       false},
        StartupFailure{"MissingDiscusV",
                       {"discus-v.png"},
                       {},
                       {},
                       "Error loading image ./discus-v.png: ",
                       false},
        StartupFailure{"CorruptRobot",
                       {},
                       {{"robot.png", NOT_A_PNG}},
                       {},
                       "Error loading image ./robot.png: ",
                       false},
        StartupFailure{"MissingFont", {"font.ttf"}, {}, {}, "Font error: ", true},
        StartupFailure{"CorruptFont", {}, {{"font.ttf", NOT_A_PNG}}, {}, "Font error: ", true},
        StartupFailure{"MissingMusic", {"repbeat.it"}, {}, {}, "Mixer error: ", true},
        StartupFailure{
            "CorruptMusic", {}, {{"repbeat.it", NOT_A_MODULE}}, {}, "Mixer error: ", true},
        StartupFailure{
            "MissingFirstSound", {"ball.wav"}, {}, {}, "Mixer error loading ./ball.wav: ", true},
        StartupFailure{
            "MissingLastSound", {"timeup.wav"}, {}, {}, "Mixer error loading ./timeup.wav: ", true},
        StartupFailure{"CorruptSound",
                       {},
                       {{"tick.wav", NOT_A_PNG}},
                       {},
                       "Mixer error loading ./tick.wav: ",
                       true},
        StartupFailure{"NoUsableDisplay",
                       {},
                       {},
                       {"SDL_VIDEODRIVER=x11", "DISPLAY=:1999", "SDL_AUDIODRIVER=dummy"},
                       "SDL error: ",
                       false}),
    [](const ::testing::TestParamInfo<StartupFailure> &p) { return std::string(p.param.name); });
