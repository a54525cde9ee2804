// POSIX: Linux and the handheld.
#include "platform/sdl/system.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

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
#ifndef __EMSCRIPTEN__
    // SDL loads Xlib itself when its X11 driver starts; the game does not link it.
    void *xlib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (!xlib)
        return;
    void *set = dlsym(xlib, "XSetIOErrorHandler");
    if (set)
        reinterpret_cast<SetIoErrorHandler>(set)(leave_on_lost_display);
    // Xlib stays loaded as long as SDL holds it.
    dlclose(xlib);
#endif
}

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
    // The handheld's FAT card has no hard links: a rename, once the name is seen to be free.
    if (errno != EPERM && errno != EOPNOTSUPP && errno != ENOSYS)
        return false;
    if (access(to, F_OK) == 0) {
        errno = EEXIST;
        return false;
    }
    return rename(from, to) == 0;
}

void find_console()
{
}

bool descriptor_closed(int descriptor)
{
    return fcntl(descriptor, F_GETFD) == -1 && errno == EBADF;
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

void show_fatal_message(const char *)
{
}

void hand_over_to_menu(const char *dir, const char *program)
{
    if (chdir(dir) != 0) {
        // The menu program is started all the same; it may not need its folder.
    }
    execl(program, program, static_cast<char *>(nullptr));
    exit(0);
}
