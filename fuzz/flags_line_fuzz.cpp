// Any bytes as the trace tool's input: the lines it takes are exactly those the rule allows,
// it stops at the first other one, and a refused line's text fits its room.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "flags_line.h"
#include "fuzz_check.h"

// The rule, written plainly: a line of at most FLAGS_LINE_MAX bytes which, less the '\r's
// that end it, is 1 to 20 digits worth at most 15.
static bool rule_takes(std::string line, int *value)
{
    if (line.size() > FLAGS_LINE_MAX)
        return false;
    while (!line.empty() && line.back() == '\r')
        line.pop_back();
    if (line.empty() || line.size() > 20 ||
        line.find_first_not_of("0123456789") != std::string::npos)
        return false;
    size_t first = line.find_first_not_of('0');
    std::string digits = first == std::string::npos ? "0" : line.substr(first);
    if (digits.size() > 2 || std::stoi(digits) > 15)
        return false;
    *value = std::stoi(digits);
    return true;
}

// Lines end at '\n', the last one may not; the reading stops at the first line refused.
static std::vector<int> expected_lines(const std::string &input, bool *refused)
{
    std::vector<int> taken;
    *refused = false;
    for (size_t pos = 0; pos < input.size();) {
        size_t end = input.find('\n', pos);
        if (end == std::string::npos)
            end = input.size();
        int value = 0;
        if (!rule_takes(input.substr(pos, end - pos), &value)) {
            *refused = true;
            break;
        }
        taken.push_back(value);
        pos = end + 1;
    }
    return taken;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::string input(reinterpret_cast<const char *>(data), size);
    bool refused = false;
    std::vector<int> expected = expected_lines(input, &refused);

    std::vector<int> taken;
    bool stopped = false;
    if (size > 0) {
        FILE *in = fmemopen(input.data(), input.size(), "r");
        FUZZ_CHECK(in != nullptr);
        char shown[FLAGS_SHOWN_SIZE + 1];
        shown[FLAGS_SHOWN_SIZE] = '\x7f';
        for (;;) {
            int flags = -1;
            FlagsLine line = read_flags_line(in, &flags, shown);
            FUZZ_CHECK(line == FLAGS_END || line == FLAGS_OK || line == FLAGS_BAD);
            if (line == FLAGS_END)
                break;
            if (line == FLAGS_BAD) {
                stopped = true;
                // Printable text only, within its room.
                FUZZ_CHECK(shown[FLAGS_SHOWN_SIZE] == '\x7f');
                size_t length = strnlen(shown, FLAGS_SHOWN_SIZE);
                FUZZ_CHECK(length < FLAGS_SHOWN_SIZE);
                for (size_t k = 0; k < length; ++k)
                    FUZZ_CHECK(shown[k] >= 0x20 && shown[k] < 0x7f);
                break;
            }
            FUZZ_CHECK(flags >= 0 && flags <= 15);
            taken.push_back(flags);
        }
        fclose(in);
    }
    FUZZ_CHECK(stopped == refused);
    FUZZ_CHECK(taken == expected);
    return 0;
}
