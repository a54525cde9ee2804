// Times the game's start, from exec to the title banner on the display, and prints the median
// of RUNS starts in milliseconds. It starts the game in the current folder, audio on the dummy
// driver, in one of two ways:
//   quillvex-startup-time dummy GAME PROBE RUNS
//     on the dummy video driver, with the title probe preloaded: the screen surface is the
//     display there, and the probe stops the clock inside the update that shows the banner;
//   quillvex-startup-time x11 GAME RUNS
//     on the X server named by DISPLAY (one of its own, started with -noreset): this program
//     reads the screen back from outside the game, about every 0.7 ms, until the banner's
//     pixels are there.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "banner.h"

static const int POLL_MICROSECONDS = 500;
// A start that has shown nothing after this long has failed.
static const double GIVE_UP_MS = 20000;

static double ms_between(const timespec &a, const timespec &b)
{
    return static_cast<double>(b.tv_sec - a.tv_sec) * 1e3 +
           static_cast<double>(b.tv_nsec - a.tv_nsec) / 1e6;
}

static timespec monotonic_now()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now;
}

static bool read_all(int fd, void *into, size_t size)
{
    size_t got = 0;
    ssize_t n;
    char *bytes = static_cast<char *>(into);
    while (got < size && (n = read(fd, bytes + got, size - got)) > 0)
        got += static_cast<size_t>(n);
    return got == size;
}

// Starts the game with the given video driver; the child reads the clock right before exec and
// sends it through the pipe, where the probe, if preloaded, sends its own time too. Returns the
// child, or -1.
static pid_t start_game(const char *game, const char *driver, const char *probe, int pipe_fds[2])
{
    if (pipe(pipe_fds) != 0)
        return -1;
    pid_t pid = fork();
    if (pid != 0) {
        close(pipe_fds[1]);
        return pid;
    }
    close(pipe_fds[0]);
    // A timer stopped from outside leaves no game behind.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (probe) {
        std::string fd = std::to_string(pipe_fds[1]);
        setenv("QUILLVEX_PROBE_FD", fd.c_str(), 1);
        setenv("LD_PRELOAD", probe, 1);
    }
    setenv("SDL_VIDEODRIVER", driver, 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (!freopen("/dev/null", "w", stdout))
        _exit(4);
    timespec start = monotonic_now();
    if (write(pipe_fds[1], &start, sizeof start) != sizeof start)
        _exit(4);
    if (!probe) // the game itself has nothing to send
        close(pipe_fds[1]);
    execl(game, game, static_cast<char *>(nullptr));
    _exit(5);
}

// One start on the dummy driver. Negative when the game did not reach the title.
static double dummy_start(const char *game, const char *probe)
{
    int pipe_fds[2];
    pid_t pid = start_game(game, "dummy", probe, pipe_fds);
    if (pid < 0)
        return -1;
    timespec times[2];
    bool got = read_all(pipe_fds[0], times, sizeof times);
    close(pipe_fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!got || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return ms_between(times[0], times[1]);
}

struct ScreenWatch {
    Display *display;
    Window root;
    uint32_t banner_value;
    uint32_t colour_mask;
};

struct Band {
    XImage *image;
    uint32_t colour_mask; // the visual's colour bits; the rest of a pixel is left undefined
};

static uint32_t image_band_pixel(const void *source, int x, int y)
{
    const Band *band = static_cast<const Band *>(source);
    return static_cast<uint32_t>(XGetPixel(band->image, x, y)) & band->colour_mask;
}

// The banner's colour as the server stores it, SDL's way: each channel cut to its top bits.
static uint32_t true_color_value(const Visual *v)
{
    const Rgb c = MESSAGE_COLOR;
    const unsigned long masks[3] = {v->red_mask, v->green_mask, v->blue_mask};
    const unsigned channel[3] = {c.r, c.g, c.b};
    uint32_t value = 0;
    for (int k = 0; k < 3; ++k) {
        unsigned long m = masks[k];
        int shift = __builtin_ctzl(m);
        int bits = __builtin_popcountl(m);
        value |= static_cast<uint32_t>((channel[k] >> (8 - bits)) << shift);
    }
    return value;
}

static bool screen_shows_banner(const ScreenWatch &s)
{
    Band band;
    band.image = XGetImage(s.display, s.root, BANNER_BAND_X, BANNER_BAND_Y, BANNER_BAND_W,
                           BANNER_BAND_H, AllPlanes, ZPixmap);
    if (!band.image)
        return false;
    band.colour_mask = s.colour_mask;
    bool shown = banner_shown(image_band_pixel, &band, s.banner_value);
    XDestroyImage(band.image);
    return shown;
}

// One start on the X server. Negative when the banner did not appear.
static double x11_start(const ScreenWatch &s, const char *game)
{
    // The last start's banner must be gone first, or it would be timed again.
    timespec wait_start = monotonic_now();
    while (screen_shows_banner(s)) {
        if (ms_between(wait_start, monotonic_now()) > GIVE_UP_MS)
            return -1;
        usleep(POLL_MICROSECONDS);
    }
    int pipe_fds[2];
    pid_t pid = start_game(game, "x11", nullptr, pipe_fds);
    if (pid < 0)
        return -1;
    timespec start;
    bool got = read_all(pipe_fds[0], &start, sizeof start);
    close(pipe_fds[0]);
    double ms = -1;
    while (got) {
        if (screen_shows_banner(s)) {
            ms = ms_between(start, monotonic_now());
            break;
        }
        if (waitpid(pid, nullptr, WNOHANG) == pid) {
            pid = -1; // ended before its title
            break;
        }
        if (ms_between(start, monotonic_now()) > GIVE_UP_MS)
            break;
        usleep(POLL_MICROSECONDS);
    }
    if (pid > 0) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    return ms;
}

static int usage()
{
    fprintf(stderr, "usage: quillvex-startup-time dummy GAME PROBE RUNS\n"
                    "       quillvex-startup-time x11 GAME RUNS\n");
    return 2;
}

int main(int argc, char **argv)
{
    bool dummy = argc == 5 && strcmp(argv[1], "dummy") == 0;
    bool x11 = argc == 4 && strcmp(argv[1], "x11") == 0;
    if (!dummy && !x11)
        return usage();
    int runs = atoi(argv[argc - 1]);
    if (runs < 1)
        return usage();
    ScreenWatch screen = {};
    if (x11) {
        screen.display = XOpenDisplay(nullptr);
        if (!screen.display) {
            fprintf(stderr, "quillvex-startup-time: cannot open the display\n");
            return 1;
        }
        screen.root = DefaultRootWindow(screen.display);
        const Visual *visual = DefaultVisual(screen.display, DefaultScreen(screen.display));
        screen.banner_value = true_color_value(visual);
        screen.colour_mask =
            static_cast<uint32_t>(visual->red_mask | visual->green_mask | visual->blue_mask);
    }
    std::vector<double> times;
    for (int k = 0; k < runs; ++k) {
        double ms = dummy ? dummy_start(argv[2], argv[3]) : x11_start(screen, argv[2]);
        if (ms < 0) {
            fprintf(stderr, "quillvex-startup-time: the game did not reach the title\n");
            return 1;
        }
        times.push_back(ms);
    }
    if (x11)
        XCloseDisplay(screen.display);
    std::sort(times.begin(), times.end());
    printf("%.1f\n", times[times.size() / 2]);
    return 0;
}
