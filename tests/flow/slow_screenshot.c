/* Preloaded into the real game by the end-to-end tests. Opening a screenshot's file for
 * writing takes QUILLVEX_SLOW_BMP_MS milliseconds, as on a slow memory card, and time() answers
 * QUILLVEX_FIXED_TIME, so the robots, seeded from it, wander the same way in every run. */
#define _GNU_SOURCE
/* Each name is defined here as itself: a 32-bit build with large files would rename fopen to
 * fopen64, defining that twice. */
#undef _FILE_OFFSET_BITS
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

static void wait_if_screenshot(const char *path, int writing)
{
    const char *text = getenv("QUILLVEX_SLOW_BMP_MS");
    if (!writing || !text || !path || !strstr(path, ".bmp"))
        return;
    long ms = atol(text);
    struct timespec left = {ms / 1000, (ms % 1000) * 1000000L};
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
}

static int mode_writes(const char *mode)
{
    return mode && strpbrk(mode, "wa+") != NULL;
}

static int flags_write(int flags)
{
    return (flags & (O_WRONLY | O_RDWR | O_CREAT)) != 0;
}

typedef FILE *(*fopen_fn)(const char *, const char *);
typedef int (*open_fn)(const char *, int, ...);
typedef int (*openat_fn)(int, const char *, int, ...);
typedef time_t (*time_fn)(time_t *);

static mode_t mode_argument(int flags, va_list args)
{
    return (flags & O_CREAT) ? (mode_t)va_arg(args, int) : 0;
}

/* The C library's functions under both their names: the plain one and the large-file one. */
#define SLOW_FOPEN(NAME)                                                                           \
    FILE *NAME(const char *path, const char *mode)                                                 \
    {                                                                                              \
        static fopen_fn real;                                                                      \
        if (!real)                                                                                 \
            real = (fopen_fn)dlsym(RTLD_NEXT, #NAME);                                              \
        wait_if_screenshot(path, mode_writes(mode));                                               \
        return real(path, mode);                                                                   \
    }
#define SLOW_OPEN(NAME)                                                                            \
    int NAME(const char *path, int flags, ...)                                                     \
    {                                                                                              \
        static open_fn real;                                                                       \
        va_list args;                                                                              \
        va_start(args, flags);                                                                     \
        mode_t mode = mode_argument(flags, args);                                                  \
        va_end(args);                                                                              \
        if (!real)                                                                                 \
            real = (open_fn)dlsym(RTLD_NEXT, #NAME);                                               \
        wait_if_screenshot(path, flags_write(flags));                                              \
        return real(path, flags, mode);                                                            \
    }

SLOW_FOPEN(fopen)
SLOW_FOPEN(fopen64)
SLOW_OPEN(open)
SLOW_OPEN(open64)

int openat(int dir, const char *path, int flags, ...)
{
    static openat_fn real;
    va_list args;
    va_start(args, flags);
    mode_t mode = mode_argument(flags, args);
    va_end(args);
    if (!real)
        real = (openat_fn)dlsym(RTLD_NEXT, "openat");
    wait_if_screenshot(path, flags_write(flags));
    return real(dir, path, flags, mode);
}

time_t time(time_t *out)
{
    static time_fn real;
    const char *fixed = getenv("QUILLVEX_FIXED_TIME");
    if (!fixed) {
        if (!real)
            real = (time_fn)dlsym(RTLD_NEXT, "time");
        return real(out);
    }
    time_t t = (time_t)atol(fixed);
    if (out)
        *out = t;
    return t;
}
