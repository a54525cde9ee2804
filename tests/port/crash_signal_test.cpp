// The signals SDL 1.2's crash handler would take (SIGQUIT, SIGSEGV, SIGBUS, SIGFPE), sent to
// the real game at random moments of its start-up under its own X server: every run must end
// at once, by the signal's own default. SDL's handler calls SDL_Quit inside the signal, which
// waits forever on Xlib's lock when the signal has interrupted an X call. Such calls are short,
// so the server is paused around each signal: start-up's calls then wait on it, and far more
// signals land inside one.
#include <signal.h>
#include <sys/resource.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "game_folder.h"
#include "process.h"
#include "xvfb.h"

namespace {

// Long enough for start-up to reach an X call while the server is paused, short enough to
// leave most of the moments drawn outside one.
const int HOLD_MS = 30;
// How long a run may take to end once the server answers again.
const int END_MS = 2000;
const int START_MS = 10000;
// The moments are drawn from the start to half as long again as the start takes to write the
// console lines (the display set up), which takes in the rest of start-up and the first of the
// title screen.
const int WINDOW_PERCENT = 150;
const int MIN_WINDOW_MS = 100;

void pause_ms(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

struct CrashSignal {
    const char *name;
    int number;
    int tries;
};

void PrintTo(const CrashSignal &c, std::ostream *os)
{
    *os << c.name;
}

class CrashSignals : public InGameFolder<::testing::TestWithParam<CrashSignal>> {
  protected:
    void SetUp() override
    {
        InGameFolder::SetUp();
        // Each run killed by its default would otherwise leave a core file behind.
        struct rlimit none = {0, 0};
        setrlimit(RLIMIT_CORE, &none);
        ASSERT_FALSE(x.display().empty()) << "Xvfb did not start";
        // The game's defaults are under test, not the sanitizer's reports of the same signals.
        const char *asan = getenv("ASAN_OPTIONS");
        env = {"DISPLAY=" + x.display(), "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy",
               std::string("ASAN_OPTIONS=") + (asan ? asan : "") +
                   ":handle_segv=0:handle_sigbus=0:handle_sigfpe=0"};
    }
    // Milliseconds from the start to the console lines, in one run ended by SIGTERM.
    int time_to_console()
    {
        auto start = std::chrono::steady_clock::now();
        Child game(QUILLVEX_BINARY, dir, env);
        EXPECT_TRUE(game.wait_for_output("Joyerror: \n", START_MS));
        auto took = std::chrono::steady_clock::now() - start;
        game.send_signal(SIGTERM);
        EXPECT_EQ(game.finish(END_MS).exit_status, 0);
        return static_cast<int>(
            std::chrono::duration_cast<std::chrono::milliseconds>(took).count());
    }
    Xvfb x{24};
    std::vector<std::string> env;
};

TEST_P(CrashSignals, EndTheGameByTheirDefaultAtAnyMoment)
{
    const CrashSignal &c = GetParam();
    const int window_ms = std::max(MIN_WINDOW_MS, time_to_console() * WINDOW_PERCENT / 100);
    const unsigned seed = std::random_device()();
    std::mt19937 chance(seed);
    std::uniform_int_distribution<int> moment(0, window_ms);
    for (int k = 0; k < c.tries; ++k) {
        const int delay_ms = moment(chance);
        SCOPED_TRACE("try " + std::to_string(k) + ", " + std::to_string(delay_ms) + " ms of " +
                     std::to_string(window_ms) + ", seed " + std::to_string(seed));
        Child game(QUILLVEX_BINARY, dir, env);
        pause_ms(delay_ms);
        x.pause();
        pause_ms(HOLD_MS);
        game.send_signal(c.number);
        pause_ms(HOLD_MS);
        x.resume();
        ChildResult r = game.finish(END_MS);
        ASSERT_FALSE(r.timed_out) << "hung";
        // By the signal's default, which is also what one that comes in before start-up has
        // taken anything over does; or as from SIGTERM, with status 0.
        const bool by_default = r.signal == c.number;
        const bool as_sigterm = r.signal == 0 && r.exit_status == 0;
        ASSERT_TRUE(by_default || as_sigterm)
            << "signal " << r.signal << ", status " << r.exit_status << ": " << r.err;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CrashSignals,
    ::testing::Values(CrashSignal{"Quit", SIGQUIT, 40}, CrashSignal{"Segv", SIGSEGV, 10},
                      CrashSignal{"Bus", SIGBUS, 10}, CrashSignal{"Fpe", SIGFPE, 10}),
    [](const ::testing::TestParamInfo<CrashSignal> &p) { return std::string(p.param.name); });

} // namespace
