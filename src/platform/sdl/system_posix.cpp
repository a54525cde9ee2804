// POSIX: Linux and the handheld.
#include "platform/sdl/system.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

void take_quit_signals(void (*record)(int))
{
    struct sigaction action = {};
    action.sa_handler = record;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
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
