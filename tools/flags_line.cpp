#include "flags_line.h"

int parse_decimal(const char *text, size_t length, unsigned long long max, unsigned long long *out)
{
    if (length == 0 || length > 20)
        return 0;
    unsigned long long value = 0;
    for (size_t k = 0; k < length; ++k) {
        if (text[k] < '0' || text[k] > '9')
            return 0;
        value = value * 10 + static_cast<unsigned long long>(text[k] - '0');
        if (value > max)
            return 0;
    }
    *out = value;
    return 1;
}

// The line for a message: text as it is, anything else as \ooo, so a NUL shows as \000.
static void show_line(const char *line, size_t length, char *shown)
{
    for (size_t k = 0; k < length; ++k) {
        unsigned char c = static_cast<unsigned char>(line[k]);
        if (c >= 0x20 && c < 0x7f && c != '\\') {
            *shown++ = static_cast<char>(c);
        } else {
            snprintf(shown, 5, "\\%03o", c);
            shown += 4;
        }
    }
    *shown = '\0';
}

FlagsLine read_flags_line(FILE *in, int *flags, char shown[FLAGS_SHOWN_SIZE])
{
    // Read byte by byte: a line is its bytes up to the line end, a NUL among them included.
    char line[FLAGS_LINE_MAX + 1];
    size_t length = 0;
    int c = getc(in);
    if (c == EOF)
        return FLAGS_END;
    while (c != EOF && c != '\n') {
        line[length++] = static_cast<char>(c);
        if (length > FLAGS_LINE_MAX)
            break;
        c = getc(in);
    }
    int too_long = length > FLAGS_LINE_MAX;
    while (!too_long && length > 0 && line[length - 1] == '\r')
        --length;
    unsigned long long value = 0;
    if (too_long || !parse_decimal(line, length, 15, &value)) {
        show_line(line, length, shown);
        return FLAGS_BAD;
    }
    *flags = static_cast<int>(value);
    return FLAGS_OK;
}
