// The trace tool's input lines: what is a number from 0 to 15 and what is refused, through
// the reading the tool does and through the tool itself.
#include <stdio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files.h"
#include "flags_line.h"

namespace {

struct Read {
    std::vector<int> flags; // the lines taken, in order
    bool refused = false;   // the reading stopped at a bad line
    std::string shown;      // that line, as the message shows it
};

Read read_all(const std::string &input)
{
    Read r;
    // fmemopen may refuse an empty buffer; /dev/null is an input that ends at once.
    std::string buffer = input;
    FILE *in =
        input.empty() ? fopen("/dev/null", "r") : fmemopen(buffer.data(), buffer.size(), "r");
    EXPECT_NE(in, nullptr);
    if (!in)
        return r;
    char shown[FLAGS_SHOWN_SIZE];
    for (;;) {
        int flags = -1;
        FlagsLine line = read_flags_line(in, &flags, shown);
        if (line == FLAGS_END)
            break;
        if (line == FLAGS_BAD) {
            r.refused = true;
            r.shown = shown;
            break;
        }
        r.flags.push_back(flags);
    }
    fclose(in);
    return r;
}

TEST(FlagsLine, TakesNumbersFrom0To15WithEitherLineEnd)
{
    EXPECT_EQ(read_all("").flags, std::vector<int>{});
    EXPECT_EQ(read_all("0\n15\n7").flags, (std::vector<int>{0, 15, 7}));
    EXPECT_EQ(read_all("3\r\n12\r\r\n").flags, (std::vector<int>{3, 12}));
    EXPECT_EQ(read_all("00000000000000000009\n").flags, std::vector<int>{9}) << "20 digits";
    EXPECT_FALSE(read_all("0\n15\n7").refused);
}

TEST(FlagsLine, RefusesEverythingElse)
{
    const struct {
        std::string input;
        std::string shown;
    } cases[] = {
        {"16\n", "16"},
        {"\n", ""},
        {"-1\n", "-1"},
        {"+3\n", "+3"},
        {" 3\n", " 3"},
        {"3 \n", "3 "},
        {"0x1\n", "0x1"},
        {"3\r4\n", "3\\0154"},
        {"000000000000000000009\n", "000000000000000000009"},
        // A NUL is a byte of the line like any other, not its end.
        {std::string("1\0garbage\n", 10), "1\\000garbage"},
        {std::string("1\0", 2), "1\\000"},
        {std::string("\0", 1), "\\000"},
        {std::string("12\0\n", 4), "12\\000"},
    };
    for (const auto &c : cases) {
        Read r = read_all(c.input);
        EXPECT_TRUE(r.refused) << c.shown;
        EXPECT_TRUE(r.flags.empty()) << c.shown;
        EXPECT_EQ(r.shown, c.shown);
    }
}

TEST(FlagsLine, ALineLongerThanItsLimitIsRefusedEvenWithANulInIt)
{
    std::string longest(FLAGS_LINE_MAX - 1, '0');
    EXPECT_EQ(read_all(longest + "5\n").refused, true) << "too many digits, though it fits";
    std::string fits = std::string(FLAGS_LINE_MAX - 1, '\r');
    EXPECT_EQ(read_all("5" + fits + "\n").flags, std::vector<int>{5});
    Read r = read_all("5" + fits + "\r\n");
    EXPECT_TRUE(r.refused) << "one byte over";
    EXPECT_EQ(r.shown.size(), 1 + 4 * FLAGS_LINE_MAX);
    // Once a NUL ended the line early, the rest slipped under the length check.
    r = read_all("1" + std::string(1, '\0') + std::string(200, 'x') + "\n");
    EXPECT_TRUE(r.refused);
}

// The tool itself: a refused line ends the run with status 2 and one line of message, after
// the ticks before it.
TEST(FlagsLine, TheToolRefusesANulWithStatusTwo)
{
    char path[] = "/tmp/quillvex-flags-XXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    const std::string input("0\n1\0garbage\n", 12);
    ASSERT_EQ(write(fd, input.data(), input.size()), static_cast<ssize_t>(input.size()));
    close(fd);
    std::string command = std::string(QUILLVEX_TRACE) + " 1 1 < " + path + " 2>&1";
    CommandResult run = run_command(command);
    const std::string &out = run.out;
    unlink(path);
    EXPECT_EQ(run.status, 2) << out;
    EXPECT_NE(out.find("T 0 "), std::string::npos) << "the tick before is shown: " << out;
    EXPECT_NE(out.find("quillvex-trace: flags line 2 is not a number from 0 to 15: "
                       "'1\\000garbage'\n"),
              std::string::npos)
        << out;
    EXPECT_EQ(out.find("T 1 "), std::string::npos) << out;
}

} // namespace
