/*
 * Classifies a path by its stat mode without opening it, or tries a real open and closes it again;
 * both answer null or a message.
 */
#include "system/regular_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

const char *not_a_regular_file(const char *path)
{
    struct stat info;
    // stat follows symbolic links, so a link to a regular file passes.
    if (stat(path, &info) != 0 || S_ISREG(info.st_mode))
        return nullptr;
    if (S_ISFIFO(info.st_mode))
        return "a FIFO";
    if (S_ISDIR(info.st_mode))
        return "a folder";
    if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode))
        return "a device";
#ifdef S_ISSOCK
    // A C library whose files cannot be sockets (Windows') has no test for one.
    if (S_ISSOCK(info.st_mode))
        return "a socket";
#endif
    return "an unknown kind of file";
}

const char *cannot_open(const char *path)
{
    // Static, so the text outlives the call; the next failure overwrites it, and a long message is
    // cut to 255 characters.
    static char reason[256];
    FILE *file = fopen(path, "rb");
    if (file) {
        fclose(file);
        return nullptr;
    }
    snprintf(reason, sizeof reason, "Couldn't open %s: %s", path, strerror(errno));
    return reason;
}
