// The real game against what happens around it: its X server dying under it, no display to
// be found, the terminal it was started from closed, and a standard output nobody reads.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "asset_names.h"
#include "game_folder.h"
#include "process.h"
#include "xvfb.h"

namespace {

const int START_MS = 10000;
// How long the game may take to leave once the cause is there.
const int END_MS = 3000;
const std::string LOST_DISPLAY = "Display error: lost the connection to the X server\n";
// The number of a display no server has: the tests' servers take the lowest free numbers.
const std::string NO_SUCH_DISPLAY = "DISPLAY=:65000";
// Entries without "=" take the variable out of the game's environment.
const std::vector<std::string> QUIET = {
    "SDL_AUDIODRIVER=dummy",
    "LSAN_OPTIONS=print_suppressions=0:suppressions=" QUILLVEX_LSAN_SUPPRESSIONS};

std::vector<std::string> with(std::vector<std::string> env)
{
    env.insert(env.end(), QUIET.begin(), QUIET.end());
    return env;
}

class Surroundings : public InGameFolder<::testing::Test> {};

// Xlib's own handler exits through the exit handlers, and SDL 2's SDL_Quit then spins on the
// dead connection forever.
TEST_F(Surroundings, AnXServerThatDiesEndsTheGameWithAMessage)
{
    Xvfb x{24};
    ASSERT_FALSE(x.display().empty()) << "Xvfb did not start";
    Child game(QUILLVEX_BINARY, dir, with({"DISPLAY=" + x.display(), "SDL_VIDEODRIVER=x11"}));
    ASSERT_TRUE(game.wait_for_output("Joyerror: \n", START_MS)) << "the game never got going";
    x.crash();
    ChildResult r = game.finish(END_MS);
    ASSERT_FALSE(r.timed_out) << "still running " << END_MS << " ms after its X server died";
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_EQ(r.err, LOST_DISPLAY);
}

// Where the player named no driver, SDL would fall back on one that plays unseen: SDL 2's
// offscreen, or SDL 1.2's text art in the terminal (caca, whose curses ends the game itself
// when no terminal is named).
struct NoDisplay {
    const char *name;
    std::vector<std::string> env;
};

void PrintTo(const NoDisplay &c, std::ostream *os)
{
    *os << c.name;
}

class NoDisplays : public InGameFolder<::testing::TestWithParam<NoDisplay>> {};

// Standard output less what SDL 2.0.14 writes there itself as it tries a display without X
// (KMSDRM, which names the missing /dev/dri/).
std::string without_sdls_own_lines(const std::string &out)
{
    const std::string sdls = "The path /dev/dri/ cannot be opened or is not available\n";
    std::string rest = out;
    for (size_t at = rest.find(sdls); at != std::string::npos; at = rest.find(sdls))
        rest.erase(at, sdls.size());
    return rest;
}

TEST_P(NoDisplays, EndTheGameWithSdlsError)
{
    std::vector<std::string> env = with(GetParam().env);
    // No Wayland either: SDL 2 looks for its socket in XDG_RUNTIME_DIR, named or not.
    env.insert(env.end(),
               {NO_SUCH_DISPLAY, "SDL_VIDEODRIVER", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR=" + dir});
    ChildResult r = run_child(QUILLVEX_BINARY, dir, env, START_MS);
    ASSERT_FALSE(r.timed_out) << "played on without a display";
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_EQ(without_sdls_own_lines(r.out), "") << "the game started";
    // The error line is the last: the display libraries may say something of their own first.
    EXPECT_NE(r.err.find("SDL error: "), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find('\n', r.err.find("SDL error: ")), r.err.size() - 1) << r.err;
}

INSTANTIATE_TEST_SUITE_P(Cases, NoDisplays,
                         ::testing::Values(NoDisplay{"InATerminal", {"TERM=xterm"}},
                                           NoDisplay{"WithNoTerminal", {"TERM"}}),
                         [](const ::testing::TestParamInfo<NoDisplay> &p) {
                             return std::string(p.param.name);
                         });

TEST_F(Surroundings, AClosedTerminalEndsTheGameAsKillDoes)
{
    Child game(QUILLVEX_BINARY, dir, with({"SDL_VIDEODRIVER=dummy"}));
    ASSERT_TRUE(game.wait_for_output("Joyerror: \n", START_MS)) << "the game never got going";
    game.send_signal(SIGHUP);
    ChildResult r = game.finish(END_MS);
    ASSERT_FALSE(r.timed_out) << "still running " << END_MS << " ms after SIGHUP";
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.exit_status, 0) << r.err;
}

// Waits up to timeout_ms for the process to end; its wait status, or -1 (then killed).
int wait_for_end(pid_t pid, int timeout_ms)
{
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() >= until) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return status;
}

// "quillvex | true" once true has ended: the console lines go into a pipe nobody reads.
TEST_F(Surroundings, AStandardOutputNobodyReadsLeavesTheGamePlaying)
{
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    close(ends[0]);
    std::vector<std::string> words = emulator_command();
    words.push_back(QUILLVEX_BINARY);
    std::vector<std::string> env = with({"SDL_VIDEODRIVER=dummy"});
    pid_t pid = fork();
    if (pid == 0) {
        dup2(ends[1], 1);
        if (chdir(dir.c_str()) != 0)
            _exit(126);
        for (const std::string &entry : env)
            putenv(const_cast<char *>(entry.c_str()));
        // The game's SIGPIPE at its default, as a shell leaves it.
        signal(SIGPIPE, SIG_DFL);
        std::vector<char *> argv;
        for (const std::string &w : words)
            argv.push_back(const_cast<char *>(w.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(ends[1]);
    ASSERT_GT(pid, 0);
    // The fonts open just after the console lines have been written.
    bool going = wait_until_holds(pid, asset_name(FONT_FILE), START_MS);
    kill(pid, SIGTERM);
    int status = wait_for_end(pid, END_MS);
    ASSERT_NE(status, -1) << "still running " << END_MS << " ms after SIGTERM";
    EXPECT_TRUE(going) << "never opened its fonts";
    EXPECT_FALSE(WIFSIGNALED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
}

} // namespace
