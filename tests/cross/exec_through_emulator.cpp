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

// The little-endian ELF kinds of the ARM machines: the class (32 or 64 bits) and the machine.
struct ArmKind {
    unsigned char elf_class;
    unsigned char machine;
};
const ArmKind ARM_KINDS[] = {
    {1, 40},  // 32-bit ARM (EM_ARM)
    {2, 183}, // 64-bit AArch64 (EM_AARCH64)
};

bool is_arm_program(const char *path)
{
    int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    unsigned char head[20];
    ssize_t n = read(fd, head, sizeof head);
    close(fd);
    if (n != static_cast<ssize_t>(sizeof head) || memcmp(head, "\177ELF", 4) != 0 || head[5] != 1 ||
        head[19] != 0)
        return false;
    for (const ArmKind &kind : ARM_KINDS) {
        if (head[4] == kind.elf_class && head[18] == kind.machine)
            return true;
    }
    return false;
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
