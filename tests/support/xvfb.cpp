#include "xvfb.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

// How long the server may take to start, and to end once asked.
const int START_MS = 30000;
const int END_MS = 10000;

int ms_left(std::chrono::steady_clock::time_point until)
{
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        until - std::chrono::steady_clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// The line the server writes to fd once it is ready: its display number. Empty when it ends
// first or says nothing in time.
std::string read_display_number(int fd)
{
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(START_MS);
    std::string number;
    for (;;) {
        pollfd p = {fd, POLLIN, 0};
        if (poll(&p, 1, ms_left(until)) <= 0) {
            fprintf(stderr, "Xvfb gave no display number within %d s\n", START_MS / 1000);
            return "";
        }
        char c;
        if (read(fd, &c, 1) != 1)
            return "";
        if (c == '\n')
            return number;
        number += c;
    }
}

// Waits at most ms for the process to end; false if it is still there.
bool reaped_within(pid_t pid, int ms)
{
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    do {
        if (waitpid(pid, nullptr, WNOHANG) != 0)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    } while (ms_left(until) > 0);
    return false;
}

} // namespace

Xvfb::Xvfb(int depth) : Xvfb(640, 480, depth)
{
}

Xvfb::Xvfb(int width, int height, int depth)
{
    // Only the server gets the pipe's writing end: a program started at the same moment by
    // another thread must not hold it open, nor the reading end.
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        return;
    std::string screen =
        std::to_string(width) + "x" + std::to_string(height) + "x" + std::to_string(depth);
    std::string fd = std::to_string(fds[1]);
    pid_ = fork();
    if (pid_ == 0) {
        fcntl(fds[1], F_SETFD, 0);
        // A test that dies without unwinding must not leave its server behind.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        // -displayfd makes the server pick a free number and tell us which.
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(),
               "-nolisten", "tcp", "-noreset", static_cast<char *>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    if (pid_ < 0) {
        close(fds[0]);
        return;
    }
    std::string number = read_display_number(fds[0]);
    close(fds[0]);
    if (!number.empty())
        display_ = ":" + number;
}

void Xvfb::pause()
{
    if (pid_ > 0)
        kill(pid_, SIGSTOP);
}

void Xvfb::resume()
{
    if (pid_ > 0)
        kill(pid_, SIGCONT);
}

void Xvfb::crash()
{
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
}

Xvfb::~Xvfb()
{
    if (pid_ <= 0)
        return;
    kill(pid_, SIGTERM);
    // A paused server would otherwise keep the signal pending and never end.
    kill(pid_, SIGCONT);
    if (reaped_within(pid_, END_MS))
        return;
    fprintf(stderr, "Xvfb %s did not end within %d s of SIGTERM: killed\n", display_.c_str(),
            END_MS / 1000);
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
}
