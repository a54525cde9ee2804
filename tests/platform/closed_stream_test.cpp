// The real game under its own X server, started with one standard stream closed as a shell's
// "<&-", ">&-" or "2>&-" starts it. The display's connection must not take the free number:
// what the game writes to that stream would land in the X protocol and leave the game waiting
// for an answer that never comes, deaf to SIGTERM.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "asset_names.h"
#include "game_folder.h"
#include "process.h"
#include "xvfb.h"

namespace fs = std::filesystem;

namespace {

const std::string CONSOLE = "Joy inicializado: \nJoyerror: \n";
const int START_MS = 10000;
// How long the game may take to leave once it has been told to, or to end on its own.
const int END_MS = 3000;

// What a descriptor of a running process refers to, as the kernel names it ("/dev/null",
// "socket:[...]"); empty when it is closed or the process is gone.
std::string descriptor_target(pid_t pid, int descriptor)
{
    std::error_code failed;
    fs::path target = fs::read_symlink(
        "/proc/" + std::to_string(pid) + "/fd/" + std::to_string(descriptor), failed);
    return failed ? std::string() : target.string();
}

// Whether that descriptor is the null device, under whatever name: an emulator running the
// game in a root of its own opens the root's device node.
bool is_null_device(pid_t pid, int descriptor)
{
    struct stat open_file, null_device;
    std::string fd = "/proc/" + std::to_string(pid) + "/fd/" + std::to_string(descriptor);
    return stat(fd.c_str(), &open_file) == 0 && stat("/dev/null", &null_device) == 0 &&
           S_ISCHR(open_file.st_mode) && open_file.st_rdev == null_device.st_rdev;
}

// The fonts are opened, and kept open, just after the console lines are written: with
// standard output closed, the font held open (holds_open) is the one sign from outside that the
// lines have gone wherever they went.

struct ClosedStream {
    const char *name;
    int descriptor;                  // closed at the start
    std::vector<std::string> remove; // asset files taken away
    int status;                      // how the game ends
    std::string out;                 // its standard output, when that is open
};

void PrintTo(const ClosedStream &c, std::ostream *os)
{
    *os << c.name;
}

class ClosedStreams : public InGameFolder<::testing::TestWithParam<ClosedStream>> {};

TEST_P(ClosedStreams, GoToNowhereAndTheGameStillEnds)
{
    const ClosedStream &c = GetParam();
    for (const std::string &f : c.remove)
        ASSERT_EQ(::remove((dir + "/" + f).c_str()), 0) << f;
    Xvfb x{24};
    ASSERT_FALSE(x.display().empty()) << "Xvfb did not start";
    Child game(QUILLVEX_BINARY, dir,
               {"DISPLAY=" + x.display(), "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy",
                "LSAN_OPTIONS=print_suppressions=0:suppressions=" QUILLVEX_LSAN_SUPPRESSIONS},
               {}, {c.descriptor});
    if (c.status == 0) {
        ASSERT_TRUE(wait_until_holds(game.pid(), asset_name(FONT_FILE), START_MS))
            << "never got going";
        EXPECT_TRUE(is_null_device(game.pid(), c.descriptor))
            << descriptor_target(game.pid(), c.descriptor);
        game.send_signal(SIGTERM);
    }
    ChildResult r = game.finish(END_MS);
    EXPECT_FALSE(r.timed_out) << "hung";
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.exit_status, c.status) << r.err;
    EXPECT_EQ(r.out, c.out);
    if (c.descriptor != 2) {
        EXPECT_EQ(r.err, "");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ClosedStreams,
    ::testing::Values(ClosedStream{"Input", 0, {}, 0, CONSOLE},
                      // Closed output collects nothing, so it reads as empty.
                      ClosedStream{"Output", 1, {}, 0, ""},
                      ClosedStream{"Errors", 2, {}, 0, CONSOLE},
                      // The fatal message after the display is open: its exit handler talks to
                      // the X server last of all.
                      ClosedStream{"ErrorsAndAFatalError", 2, {asset_name(FONT_FILE)}, 1, CONSOLE}),
    [](const ::testing::TestParamInfo<ClosedStream> &p) { return std::string(p.param.name); });

} // namespace
