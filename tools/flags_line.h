// What quillvex-trace reads: one line per tick holding the held-direction flags, a plain
// decimal number from 0 to 15. Apart from the tool so that the fuzz target and the tests can
// drive the very reading the tool does.
#pragma once

#include <cstddef>
#include <cstdio>

enum FlagsLine { FLAGS_END, FLAGS_OK, FLAGS_BAD };

// Longest line taken in full, its line end not counted; a longer one is refused unread.
constexpr size_t FLAGS_LINE_MAX = 62;
// Room for a refused line as shown in a message: every byte may print as four.
constexpr size_t FLAGS_SHOWN_SIZE = 4 * (FLAGS_LINE_MAX + 1) + 1;

// Plain decimal digits only (no sign, blank or NUL), 1 to 20 of them, at most max. 1 with the
// value in *out, else 0.
int parse_decimal(const char *text, size_t length, unsigned long long max, unsigned long long *out);

// Reads the next line from in. FLAGS_OK with the number in *flags; FLAGS_END when the input
// is used up; FLAGS_BAD for a line that is not a number from 0 to 15 (a NUL byte, a line
// longer than FLAGS_LINE_MAX, anything else), with the line as read, control bytes escaped,
// in shown. A "\n" or "\r\n" ends a line; the last line needs neither.
FlagsLine read_flags_line(FILE *in, int *flags, char shown[FLAGS_SHOWN_SIZE]);
