// quillvex-startup-time GAME PROBE RUNS: starts the game RUNS times in the current folder on the
// dummy video and audio drivers with the title probe preloaded, and prints the median time
// from exec to the title shown, in milliseconds.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

static double ms_between(const timespec &a, const timespec &b)
{
    return (b.tv_sec - a.tv_sec) * 1e3 + (b.tv_nsec - a.tv_nsec) / 1e6;
}

// One start: the child reads the clock right before exec and the probe at the title; both
// times come back through the same pipe. Negative when the game did not reach the title.
static double one_start(const char *game, const char *probe)
{
    int pipe_fds[2];
    if (pipe(pipe_fds) != 0)
        return -1;
    pid_t pid = fork();
    if (pid == 0) {
        close(pipe_fds[0]);
        std::string fd = std::to_string(pipe_fds[1]);
        setenv("QUILLVEX_PROBE_FD", fd.c_str(), 1);
        setenv("LD_PRELOAD", probe, 1);
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        if (!freopen("/dev/null", "w", stdout))
            _exit(4);
        timespec start;
        clock_gettime(CLOCK_MONOTONIC, &start);
        if (write(pipe_fds[1], &start, sizeof start) != sizeof start)
            _exit(4);
        execl(game, game, static_cast<char *>(nullptr));
        _exit(5);
    }
    close(pipe_fds[1]);
    timespec times[2];
    size_t got = 0;
    ssize_t n;
    char *into = reinterpret_cast<char *>(times);
    while (got < sizeof times && (n = read(pipe_fds[0], into + got, sizeof times - got)) > 0)
        got += static_cast<size_t>(n);
    close(pipe_fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (got != sizeof times || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return ms_between(times[0], times[1]);
}

int main(int argc, char **argv)
{
    if (argc != 4 || atoi(argv[3]) < 1) {
        fprintf(stderr, "usage: quillvex-startup-time GAME PROBE RUNS\n");
        return 2;
    }
    std::vector<double> times;
    for (int k = 0; k < atoi(argv[3]); ++k) {
        double ms = one_start(argv[1], argv[2]);
        if (ms < 0) {
            fprintf(stderr, "quillvex-startup-time: the game did not reach the title\n");
            return 1;
        }
        times.push_back(ms);
    }
    std::sort(times.begin(), times.end());
    printf("%.1f\n", times[times.size() / 2]);
    return 0;
}
