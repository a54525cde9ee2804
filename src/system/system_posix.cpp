// POSIX: Linux and the handheld.
#include "system/system.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

void take_quit_signals(void (*record)(int))
{
    struct sigaction action = {};
    action.sa_handler = record;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    // A closed terminal ends the game as kill does, not by the signal's default.
    sigaction(SIGHUP, &action, nullptr);
}

void survive_failed_writes()
{
    signal(SIGPIPE, SIG_IGN);
    signal(SIGXFSZ, SIG_IGN);
}

#ifdef __EMSCRIPTEN__
// A browser page has no X server.
void end_on_lost_display()
{
}
#else
// Xlib's handler takes the Display, which the game never looks into.
typedef int (*IoErrorHandler)(void *display);
typedef IoErrorHandler (*SetIoErrorHandler)(IoErrorHandler handler);

// No exit handler runs: each would talk to the dead server again.
static int leave_on_lost_display(void *)
{
    static const char message[] = "Display error: lost the connection to the X server\n";
    if (write(STDERR_FILENO, message, sizeof message - 1) < 0) {
        // Nowhere left to say it; the status still tells.
    }
    _exit(1);
}

void end_on_lost_display()
{
    // SDL loads Xlib itself when its X11 driver starts; the game does not link it.
    void *xlib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (!xlib)
        return;
    void *set = dlsym(xlib, "XSetIOErrorHandler");
    if (set)
        reinterpret_cast<SetIoErrorHandler>(set)(leave_on_lost_display);
    // Xlib stays loaded as long as SDL holds it.
    dlclose(xlib);
}
#endif

void set_environment(const char *name, const char *value)
{
    if (value)
        setenv(name, value, 1);
    else
        unsetenv(name);
}

bool move_to_free_name(const char *from, const char *to)
{
    // A hard link takes the name only while it is free; the old name then goes.
    if (link(from, to) == 0) {
        unlink(from);
        return true;
    }
    // The handheld's FAT card and a browser page's files have no hard links: a rename, once
    // the name is seen to be free.
    if (errno == EEXIST || access(to, F_OK) == 0) {
        errno = EEXIST;
        return false;
    }
    return rename(from, to) == 0;
}

void find_console()
{
}

#ifdef __EMSCRIPTEN__
// Linux's access mode of a descriptor open for reading and writing, in its record's flags.
static const unsigned long LINUX_ACCESS_MODE = 3;
static const unsigned long LINUX_READ_WRITE = 2;

// Node fills a standard descriptor it finds closed with the null device, opened for reading and
// writing, before the program starts; a shell's redirection of one stream opens it one way. The
// program reaches the system's descriptors only through node's files, so it reads Linux's
// record of one; a browser page has none, and nothing there is closed.
static bool filled_in_by_node(int descriptor)
{
    char path[32];
    char target[16] = "";
    snprintf(path, sizeof path, "/proc/self/fd/%d", descriptor);
    ssize_t length = readlink(path, target, sizeof target - 1);
    if (length < 0 || strncmp(target, "/dev/null", static_cast<size_t>(length)) != 0 ||
        length != static_cast<ssize_t>(strlen("/dev/null")))
        return false;
    snprintf(path, sizeof path, "/proc/self/fdinfo/%d", descriptor);
    FILE *record = fopen(path, "r");
    if (!record)
        return false;
    char line[64];
    unsigned long flags = 0;
    bool found = false;
    while (!found && fgets(line, sizeof line, record))
        found = sscanf(line, "flags: %lo", &flags) == 1;
    fclose(record);
    return found && (flags & LINUX_ACCESS_MODE) == LINUX_READ_WRITE;
}
#endif

bool descriptor_closed(int descriptor)
{
#ifdef __EMSCRIPTEN__
    return filled_in_by_node(descriptor);
#else
    return fcntl(descriptor, F_GETFD) == -1 && errno == EBADF;
#endif
}

int open_null_device()
{
    return open("/dev/null", O_RDWR);
}

int create_new_file(const char *name)
{
    return open(name, O_WRONLY | O_CREAT | O_EXCL, 0644);
}

void binary_standard_streams()
{
}

// A browser page shows it beside the canvas (web.cpp).
#ifndef __EMSCRIPTEN__
void show_fatal_message(const char *)
{
}
#endif

void hand_over_to_menu(const char *dir, const char *program)
{
    if (chdir(dir) != 0) {
        // The menu program is started all the same; it may not need its folder.
    }
    execl(program, program, static_cast<char *>(nullptr));
    exit(0);
}

uint64_t monotonic_us()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint64_t>(now.tv_sec) * 1000000u +
           static_cast<uint64_t>(now.tv_nsec) / 1000u;
}

void sleep_us(uint32_t us)
{
    timespec span;
    span.tv_sec = static_cast<time_t>(us / 1000000u);
    span.tv_nsec = static_cast<long>(us % 1000000u) * 1000;
    nanosleep(&span, nullptr);
}
