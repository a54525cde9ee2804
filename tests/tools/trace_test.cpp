// Runs the quillvex-trace tool as a user would, through the shell.
#include <gtest/gtest.h>

#include "files.h"

#include <cstdio>
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

struct TraceRun {
    int status;
    std::string out;
};

// Writes the flags lines to a file and runs the tool on them with its streams redirected as
// given, INPUT standing for that file; keeps what reaches the pipe. stderr goes to the pipe
// before the redirections are made, so they can send it elsewhere or stdout away.
TraceRun run_trace_with(const std::string &args, const std::string &input,
                        const std::string &streams)
{
    char path[] = "/tmp/quillvex-trace-input-XXXXXX";
    int fd = mkstemp(path);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(write(fd, input.data(), input.size()), static_cast<ssize_t>(input.size()));
    close(fd);
    std::string redirections = streams;
    size_t at = redirections.find("INPUT");
    if (at != std::string::npos)
        redirections.replace(at, 5, path);
    CommandResult run =
        run_command(std::string(QUILLVEX_TRACE) + " " + args + " 2>&1 " + redirections);
    unlink(path);
    return {run.status, run.out};
}

// Runs the tool on the flags lines, keeping stdout or stderr.
TraceRun run_trace(const std::string &args, const std::string &input, bool capture_stderr = false)
{
    return run_trace_with(args, input,
                          capture_stderr ? "< INPUT >/dev/null" : "< INPUT 2>/dev/null");
}

std::string first_line(const std::string &text)
{
    return text.substr(0, text.find('\n'));
}

std::string random_script(uint32_t seed, int lines)
{
    std::mt19937 chance(seed);
    std::string script;
    int flags = 0;
    for (int k = 0; k < lines; ++k) {
        if (chance() % 10 == 0)
            flags = static_cast<int>(chance() % 16);
        script += std::to_string(flags) + "\n";
    }
    return script;
}

bool is_number(const std::string &t)
{
    return !t.empty() && t.size() < 11 && t.find_first_not_of("0123456789") == std::string::npos;
}

// Checks "<slot>:<x>,<y>,<dir>" entries after a table's label and top, in ascending slot order
// below the top; leaves k at the next label.
bool table_ok(const std::vector<std::string> &t, size_t &k, const char *label)
{
    if (k + 1 >= t.size() || t[k] != label || !is_number(t[k + 1]))
        return false;
    long top = std::stol(t[k + 1]);
    long previous = -1;
    for (k += 2; k < t.size() && t[k].find(':') != std::string::npos; ++k) {
        long slot = 0, x = 0, y = 0;
        int dir = 0;
        char tail = 0;
        if (sscanf(t[k].c_str(), "%ld:%ld,%ld,%d%c", &slot, &x, &y, &dir, &tail) != 4 ||
            slot <= previous || slot >= top || dir < 0 || dir > 3 ||
            t[k] != std::to_string(slot) + ":" + std::to_string(x) + "," + std::to_string(y) + "," +
                        std::to_string(dir))
            return false;
        previous = slot;
    }
    return true;
}

// The whole line format: single spaces, the labels in order, nothing after the last field.
bool well_formed(const std::string &line)
{
    std::vector<std::string> t;
    size_t start = 0;
    while (true) {
        size_t space = line.find(' ', start);
        t.push_back(line.substr(start, space - start));
        if (t.back().empty())
            return false;
        if (space == std::string::npos)
            break;
        start = space + 1;
    }
    if (t.size() < 14 || t[0] != "T" || !is_number(t[1]) || t[2] != "P" || !is_number(t[3]) ||
        !is_number(t[4]) || t[5].size() != 1 || t[5][0] < '0' || t[5][0] > '3' ||
        (t[6] != "0" && t[6] != "1") || t[7] != "H" || t[8].size() != 4 ||
        t[8].find_first_not_of("0123") != std::string::npos)
        return false;
    size_t k = 9;
    if (!table_ok(t, k, "R") || !table_ok(t, k, "D") || k >= t.size() || t[k] != "S")
        return false;
    for (++k; k < t.size(); ++k) {
        if (t[k].size() != 1 || t[k][0] < '0' || t[k][0] > '4')
            return false;
    }
    return true;
}

TEST(Trace, LineCheckerRefusesMalformedLines)
{
    EXPECT_TRUE(well_formed("T 0 P 154 36 1 1 H 1023 R 0 D 0 S"));
    EXPECT_TRUE(well_formed("T 3 P 154 36 1 1 H 1023 R 3 0:1,2,3 2:5,6,0 D 1 0:126,36,1 S 1 2"));
    EXPECT_FALSE(well_formed("T 0 P 154 36 1 1 H 1023 R 0 D 0 S "));
    EXPECT_FALSE(well_formed("T 0 P 154 36 1 1 H 1023 R 0  D 0 S"));
    EXPECT_FALSE(well_formed("T 0 P 154 36 1 1 H 1023 R 1 1:1,2,3 D 0 S"));
    EXPECT_FALSE(well_formed("T 0 P 154 36 1 1 H 1023 R 3 2:1,2,3 1:5,6,0 D 0 S"));
    EXPECT_FALSE(well_formed("T 0 P 154 36 1 1 H 1023 D 0 R 0 S"));
}

TEST(Trace, FirstLineOfLevelOne)
{
    for (const char *seed : {"0", "1", "4294967295"}) {
        TraceRun run = run_trace(std::string("1 ") + seed, "0\n");
        EXPECT_EQ(run.status, 0) << seed;
        std::string line = first_line(run.out);
        EXPECT_TRUE(well_formed(line)) << line;
        EXPECT_EQ(line.rfind("T 0 P 154 36 1 1 H 1023 R 3 0:", 0), 0u) << line;
        EXPECT_NE(line.find(" 1:"), std::string::npos) << line;
        EXPECT_NE(line.find(" 2:"), std::string::npos) << line;
        EXPECT_EQ(line.substr(line.find(" D ")), " D 1 0:126,36,1 S 1") << line;
        EXPECT_EQ(run.out, line + "\n") << "one input line, one output line";
    }
}

// Held together, right is pushed after left and so wins: the ball turns right from the start.
TEST(Trace, HeldDirectionsArePushedUpDownLeftRight)
{
    TraceRun run = run_trace("1 1", "3\n");
    EXPECT_EQ(run.out.rfind("T 0 P 158 36 3 1 H 3102 ", 0), 0u) << run.out;
    run = run_trace("1 1", "12\n");
    EXPECT_EQ(run.out.rfind("T 0 P 154 36 1 1 H 1203 ", 0), 0u)
        << "up and down both walls: " << run.out;
}

TEST(Trace, BadInputIsRefusedWithStatusTwo)
{
    const struct {
        const char *args;
        const char *input;
    } cases[] = {
        {"", "0\n"},
        {"1", "0\n"},
        {"0 1", "0\n"},
        {"-1 1", "0\n"},
        {"x 1", "0\n"},
        {"1x 1", "0\n"},
        {"1 -1", "0\n"},
        {"1 4294967296", "0\n"},
        {"1 abc", "0\n"},
        {"1 0x10", "0\n"},
        {"1 1 1", "0\n"},
        {"2147483648 1", "0\n"},
        {"1 1", "16\n"},
        {"1 1", "-1\n"},
        {"1 1", "a\n"},
        {"1 1", "\n"},
        {"1 1", "3 \n"},
        {"1 1", "0\n0\n7x\n"},
        {"1 1", "+3\n"},
        {"1 1", "00000000000000000000000000000000000000000000000000000000000000000000000000001\n"},
    };
    for (const auto &c : cases) {
        TraceRun run = run_trace(c.args, c.input, true);
        EXPECT_EQ(run.status, 2) << "'" << c.args << "' with '" << c.input << "'";
        EXPECT_FALSE(run.out.empty()) << c.args;
        EXPECT_EQ(run.out.find('\n'), run.out.size() - 1) << "one line: " << run.out;
    }
    TraceRun run = run_trace("1 1", "0\n0\n7x\n");
    EXPECT_EQ(run.out.substr(0, 4), "T 0 ") << "the ticks before the bad line are still shown";
}

// Output that did not arrive and input that could not be read end the run with status 2 and
// one line saying so, however short the trace: a one-line trace sits in stdout's buffer until
// the end, a long one fails on the way.
TEST(Trace, LostOutputAndUnreadableInputEndWithStatusTwo)
{
    const std::string long_script = random_script(5, 3000);
    ASSERT_GT(run_trace("1 77", long_script).out.size(), 16384u)
        << "the long trace must outgrow the buffer";
    const struct {
        const char *name;
        std::string input;
        const char *streams;
        const char *message;
    } cases[] = {
        {"full disk, one line", "0\n", "< INPUT > /dev/full", "No space left on device"},
        {"full disk, long", long_script, "< INPUT > /dev/full", "No space left on device"},
        {"closed stdout, one line", "0\n", "< INPUT >&-", "Bad file descriptor"},
        {"closed stdout, long", long_script, "< INPUT >&-", "Bad file descriptor"},
        {"folder as input", "", "< / > /dev/null", "Is a directory"},
        {"closed stdin", "", "<&- > /dev/null", "Bad file descriptor"},
    };
    for (const auto &c : cases) {
        TraceRun run = run_trace_with("1 77", c.input, c.streams);
        EXPECT_EQ(run.status, 2) << c.name;
        EXPECT_EQ(run.out.rfind("quillvex-trace: ", 0), 0u) << c.name << ": " << run.out;
        EXPECT_NE(run.out.find(c.message), std::string::npos) << c.name << ": " << run.out;
        EXPECT_EQ(run.out.find('\n'), run.out.size() - 1)
            << c.name << ", not one line: " << run.out;
    }
}

TEST(Trace, ReplayIsDeterministicAndStopsAtTheEnd)
{
    std::string script = random_script(5, 3000);
    for (const char *level : {"1", "9", "57"}) {
        TraceRun a = run_trace(std::string(level) + " 77", script);
        TraceRun b = run_trace(std::string(level) + " 77", script);
        TraceRun c = run_trace(std::string(level) + " 78", script);
        EXPECT_EQ(a.status, 0);
        EXPECT_EQ(a.out, b.out) << "level " << level;
        EXPECT_NE(a.out, c.out) << "level " << level;

        // Ticks are numbered from 0 without a gap, and the run stops at once when it is over.
        size_t start = 0;
        long tick = 0;
        std::string last;
        while (start < a.out.size()) {
            size_t end = a.out.find('\n', start);
            ASSERT_NE(end, std::string::npos);
            last = a.out.substr(start, end - start);
            ASSERT_TRUE(well_formed(last)) << last;
            ASSERT_EQ(last.rfind("T " + std::to_string(tick) + " ", 0), 0u) << last;
            ++tick;
            start = end + 1;
        }
        bool over =
            last.find(" 0 H ") != std::string::npos || last.find(" R 0 ") != std::string::npos;
        EXPECT_TRUE(tick == 3000 || over) << "stopped at tick " << tick << ": " << last;
    }
}

} // namespace
