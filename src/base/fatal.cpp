#include "base/fatal.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

static void (*second_report)(const char *message);

void also_report_fatal(void (*report)(const char *message))
{
    second_report = report;
}

void fatal(const char *format, ...)
{
    char *message = nullptr;
    va_list args;
    va_start(args, format);
    int length = vasprintf(&message, format, args);
    va_end(args);
    if (length == -1) {
        fprintf(stderr, "Error too long to print out: %s\n", format);
    } else {
        fprintf(stderr, "%s\n", message);
        if (second_report)
            second_report(message);
        free(message);
    }
    exit(1);
}
