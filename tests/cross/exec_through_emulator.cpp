// Preloaded into the ARM shell that runs the handheld launcher under the emulator: hands each
// ARM program the shell starts to the emulator, as the kernel would with a binfmt_misc entry
// (which needs root and outlives the test), and everything else to the kernel.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <vector>

#include "emulator.h"

namespace {

// A 32-bit little-endian ELF file for the ARM machine (EM_ARM, 40).
bool is_arm_program(const char *path)
{
    int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    unsigned char head[20];
    ssize_t n = read(fd, head, sizeof head);
    close(fd);
    return n == static_cast<ssize_t>(sizeof head) && memcmp(head, "\177ELF", 4) == 0 &&
           head[4] == 1 && head[5] == 1 && head[18] == 40 && head[19] == 0;
}

} // namespace

extern "C" int execve(const char *path, char *const argv[], char *const envp[])
{
    using Real = int (*)(const char *, char *const[], char *const[]);
    static Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "execve"));
    // The next program's loader runs on the host, where this ARM library cannot be loaded (the
    // emulator preloads it again into the next ARM program).
    std::vector<char *> env;
    for (char *const *e = envp; *e; ++e) {
        if (strncmp(*e, "LD_PRELOAD=", 11) != 0)
            env.push_back(*e);
    }
    env.push_back(nullptr);
    if (!is_arm_program(path))
        return real(path, argv, env.data());
    std::vector<char *> line;
    for (const char *const *w = EMULATOR_WORDS; *w; ++w)
        line.push_back(const_cast<char *>(*w));
    line.push_back(const_cast<char *>(path));
    for (char *const *a = argv[0] ? argv + 1 : argv; *a; ++a)
        line.push_back(*a);
    line.push_back(nullptr);
    return real(line[0], line.data(), env.data());
}
