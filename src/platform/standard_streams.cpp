#include "platform/standard_streams.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "base/fatal.h"
#include "system/system.h"

static const int STANDARD_DESCRIPTORS = 3;

void hold_standard_streams()
{
    find_console();
    for (int descriptor = 0; descriptor < STANDARD_DESCRIPTORS; ++descriptor) {
        if (!descriptor_closed(descriptor))
            continue;
        // The lowest free number comes back, which is this one, since those below it are open
        // by now; the move covers a system that hands out numbers otherwise.
        int null_file = open_null_device();
        if (null_file < 0)
            fatal("Could not open /dev/null: %s", strerror(errno));
        if (null_file != descriptor) {
            dup2(null_file, descriptor);
            close(null_file);
        }
    }
}
