// The real game binary, started headless in a temporary folder as a player's shell would.
#include <signal.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "asset_names.h"
#include "game_folder.h"
#include "process.h"

static const std::vector<std::string> HEADLESS = {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"};

class GameFolder : public InGameFolder<::testing::Test> {};

TEST_F(GameFolder, StartsWithoutJoystickAndLeavesOnSigterm)
{
    // SIGTERM at different moments: during the rest of start-up and while the title screen
    // polls the queue, where a signal handler that takes the queue's lock would hang the game.
    for (int delay_ms : {0, 5, 20, 60, 150, 300, 310, 320, 330, 340, 350, 400}) {
        SCOPED_TRACE(delay_ms);
        Child game(QUILLVEX_BINARY, dir, HEADLESS, {"--ignored", "arguments"});
        ASSERT_TRUE(game.wait_for_output("Joyerror: \n", 10000));
        std::this_thread::sleep_for(std::chrono::milliseconds(delay_ms));
        game.send_signal(SIGTERM);
        ChildResult r = game.finish(10000);
        EXPECT_FALSE(r.timed_out);
        EXPECT_EQ(r.signal, 0);
        EXPECT_EQ(r.exit_status, 0) << r.err;
        EXPECT_EQ(r.out, "Joy inicializado: \nJoyerror: \n");
        EXPECT_EQ(r.err, "");
    }
}

// Bytes written over a generated file at an offset; the file then cut to keep bytes, if set.
struct Patch {
    std::string file;
    size_t offset;
    std::string bytes;
    size_t keep = std::string::npos;
};

// SDL 2 refuses a missing sound device as the audio starts, in its own words; SDL 1.2 only at
// the mixer.
#if QUILLVEX_SDL_MAJOR >= 2
const char NO_SOUND_DEVICE[] = "Audio error: ";
const bool NO_SOUND_DEVICE_IS_ALL = false;
#else
const char NO_SOUND_DEVICE[] = "Mixer error: No available audio device";
const bool NO_SOUND_DEVICE_IS_ALL = true;
#endif

struct StartupFailure {
    const char *name;
    std::vector<std::string> remove;                          // files taken away
    std::vector<std::pair<std::string, std::string>> corrupt; // files overwritten
    std::vector<std::string> env;                             // replaces the headless set
    std::string message_start;                                // the fatal line up to SDL's text
    bool reaches_console;                                     // the joystick lines were written
    std::vector<Patch> patches = {};                          // generated files damaged
    bool whole_line = false;                                  // message_start is the whole message
};

// A little-endian field, as WAV headers hold them.
static std::string le(uint32_t value, int bytes)
{
    std::string out;
    for (int k = 0; k < bytes; ++k)
        out += static_cast<char>((value >> (8 * k)) & 0xff);
    return out;
}

// Keeps the test names readable in CTest's listing.
static void PrintTo(const StartupFailure &c, std::ostream *os)
{
    *os << c.name;
}

class StartupFailures : public GameFolder, public ::testing::WithParamInterface<StartupFailure> {};

TEST_P(StartupFailures, EndThroughFatalWithStatusOne)
{
    const StartupFailure &c = GetParam();
    for (const std::string &f : c.remove)
        ASSERT_EQ(::remove((dir + "/" + f).c_str()), 0) << f;
    for (const auto &[file, content] : c.corrupt)
        write_file(dir + "/" + file, content);
    for (const Patch &p : c.patches) {
        std::string bytes = read_file(dir + "/" + p.file);
        ASSERT_LE(p.offset + p.bytes.size(), bytes.size()) << p.file;
        bytes.replace(p.offset, p.bytes.size(), p.bytes);
        write_file(dir + "/" + p.file, bytes.substr(0, p.keep));
    }
    ChildResult r = run_child(QUILLVEX_BINARY, dir, c.env.empty() ? HEADLESS : c.env, 15000);
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.exit_status, 1) << r.err;
    // One line: the message, SDL's own text after it, nothing else (no sanitizer report).
    EXPECT_EQ(r.err.rfind(c.message_start, 0), 0u) << r.err;
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
    if (c.whole_line)
        EXPECT_EQ(r.err, c.message_start + "\n");
    else
        EXPECT_GT(r.err.size(), c.message_start.size() + 1) << "a reason follows: " << r.err;
    EXPECT_EQ(r.out, c.reaches_console ? "Joy inicializado: \nJoyerror: \n" : "");
}

static const std::string NOT_A_PNG = "this is not a picture at all";
static const std::string NOT_A_MODULE = "IMPM truncated";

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
        // Shorter than the mixer's signature: the mixer says so.
        StartupFailure{"ShortMusic",
                       {},
                       {{"repbeat.it", "IMPM"}},
                       {},
                       "Mixer error: ./repbeat.it is no module the mixer plays (Couldn't read "
                       "from RWops)",
                       true,
                       {},
                       true},
        StartupFailure{"MissingFirstSound",
                       {"ball.wav"},
                       {},
                       {},
                       "Mixer error loading ./ball.wav: Couldn't open ./ball.wav: No such file or "
                       "directory",
                       true,
                       {},
                       true},
        StartupFailure{
            "MissingLastSound", {"timeup.wav"}, {}, {}, "Mixer error loading ./timeup.wav: ", true},
        StartupFailure{"CorruptSound",
                       {},
                       {{"tick.wav", NOT_A_PNG}},
                       {},
                       "Mixer error loading ./tick.wav: ",
                       true},
        // No sound device at all: no driver of that name, as no card and no server give.
        StartupFailure{"NoSoundDevice",
                       {},
                       {},
                       {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=nosuchdevice"},
                       NO_SOUND_DEVICE,
                       true,
                       {},
                       NO_SOUND_DEVICE_IS_ALL},
        // WAV headers SDL's converter would overrun, made from the generated sounds.
        StartupFailure{
            "SoundWithNoChannels",
            {},
            {},
            {},
            "Mixer error loading ./ball.wav: unsupported WAV format (22050 Hz, 0 channels)",
            true,
            {{"ball.wav", 22, le(0, 2)}},
            true},
        StartupFailure{
            "SoundWith256Channels",
            {},
            {},
            {},
            "Mixer error loading ./robot.wav: unsupported WAV format (22050 Hz, 256 channels)",
            true,
            {{"robot.wav", 22, le(256, 2)}},
            true},
        StartupFailure{"SoundAtNoRate",
                       {},
                       {},
                       {},
                       "Mixer error loading ./tick.wav: unsupported WAV format (0 Hz, 1 channels)",
                       true,
                       {{"tick.wav", 24, le(0, 4)}},
                       true},
        StartupFailure{
            "SoundAt40Hz",
            {},
            {},
            {},
            "Mixer error loading ./discus.wav: unsupported WAV format (40 Hz, 1 channels)",
            true,
            {{"discus.wav", 24, le(40, 4)}},
            true},
        StartupFailure{"SoundAtLargestRate",
                       {},
                       {},
                       {},
                       "Mixer error loading ./timeup.wav: unsupported WAV format (2147483647 Hz, 1 "
                       "channels)",
                       true,
                       {{"timeup.wav", 24, le(2147483647, 4)}},
                       true},
        StartupFailure{
            "SoundWithShortFormatChunk",
            {},
            {},
            {},
            "Mixer error loading ./ball.wav: truncated 'fmt ' chunk (8 bytes, 16 needed)",
            true,
            {{"ball.wav", 16, le(8, 4)}},
            true},
        StartupFailure{
            "SoundCutInItsFormatChunk",
            {},
            {},
            {},
            "Mixer error loading ./tick.wav: truncated 'fmt ' chunk (16 bytes, 10 in the "
            "file)",
            true,
            {{"tick.wav", 0, "", 30}},
            true},
        // Three channels pass the check, but the mixer has no way to resample them, and says
        // nothing of why.
        StartupFailure{"SoundTheMixerCannotConvert",
                       {},
                       {},
                       {},
                       "Mixer error loading ./ball.wav: the mixer cannot convert 44100 Hz, 3 "
                       "channels, 16 bits",
                       true,
                       {{"ball.wav", 22, le(3, 2) + le(44100, 4) + le(44100 * 6, 4) + le(6, 2)}},
                       true},
        StartupFailure{"NoUsableDisplay",
                       {},
                       {},
                       {"SDL_VIDEODRIVER=x11", "DISPLAY=:1999", "SDL_AUDIODRIVER=dummy"},
                       "SDL error: ",
                       false}),
    [](const ::testing::TestParamInfo<StartupFailure> &p) { return std::string(p.param.name); });
