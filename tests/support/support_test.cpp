// The bounded shell command the tests run X clients with.
#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "files.h"
#include "process.h"
#include "gtest/gtest.h"

namespace {

TEST(RunWithin, SaysHowTheCommandEnded)
{
    EXPECT_EQ(run_within("true", 5), "");
    EXPECT_EQ(run_within("exit 3", 5), "`exit 3` ended with status 3");
    EXPECT_EQ(run_within("kill -TERM $$", 5), "`kill -TERM $$` ended with signal 15");
}

// Whether a process has ended: gone, or dead and waiting to be reaped.
bool ended(pid_t pid)
{
    std::string stat = read_file("/proc/" + std::to_string(pid) + "/stat");
    size_t close = stat.rfind(')');
    return close == std::string::npos || stat.compare(close, 4, ") Z ") == 0;
}

// A command that outlives its bound is ended, and so is what it started.
TEST(RunWithin, EndsACommandThatOutlivesItsBoundAndWhatItStarted)
{
    std::string dir = make_temp_dir();
    ASSERT_FALSE(dir.empty());
    const std::string sleeper = dir + "/sleeper";
    const std::string command = "sleep 30 & echo $! > " + sleeper + "; sleep 30";
    EXPECT_EQ(run_within(command, 1), "`" + command + "` did not end within 1 s");
    pid_t pid = atoi(read_file(sleeper).c_str());
    ASSERT_GT(pid, 1);
    // Killed with the shell; the signal takes a moment to land.
    bool gone = false;
    for (int tries = 0; tries < 500 && !gone; ++tries) {
        gone = ended(pid);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_TRUE(gone) << "the command's own child went on";
    if (!gone)
        kill(pid, SIGKILL);
    remove_tree(dir);
}

} // namespace
