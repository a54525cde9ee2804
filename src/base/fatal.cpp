#include "base/fatal.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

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
        free(message);
    }
    exit(1);
}
