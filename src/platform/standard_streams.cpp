#include "platform/standard_streams.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "base/fatal.h"

static const int STANDARD_DESCRIPTORS = 3;

static int is_closed(int descriptor)
{
    return fcntl(descriptor, F_GETFD) == -1 && errno == EBADF;
}

void hold_standard_streams()
{
    for (int descriptor = 0; descriptor < STANDARD_DESCRIPTORS; ++descriptor) {
        if (!is_closed(descriptor))
            continue;
        // The lowest free number comes back, which is this one, since those below it are open
        // by now; the move covers a system that hands out numbers otherwise.
        int null_file = open("/dev/null", O_RDWR);
        if (null_file < 0)
            fatal("Could not open /dev/null: %s", strerror(errno));
        if (null_file != descriptor) {
            dup2(null_file, descriptor);
            close(null_file);
        }
    }
}
