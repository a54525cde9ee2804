// Run by the build through the toolchain's emulator, as the game's asset generators are, and
// again by CTest, as the game's tests are: two threads of the C++ library adding up 0..1999
// under a mutex, then the sum written to the file named on the command line.
#include <cstdio>
#include <mutex>
#include <thread>

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: threads OUTPUT\n");
        return 2;
    }
    std::mutex lock;
    long total = 0;
    auto add = [&](long from) {
        for (long i = from; i < from + 1000; i++) {
            std::lock_guard<std::mutex> held(lock);
            total += i;
        }
    };
    std::thread low(add, 0);
    std::thread high(add, 1000);
    low.join();
    high.join();
    std::FILE *out = std::fopen(argv[1], "w");
    if (out == nullptr) {
        std::perror(argv[1]);
        return 1;
    }
    std::fprintf(out, "%ld\n", total);
    return std::fclose(out) == 0 && total == 1999000 ? 0 : 1;
}
