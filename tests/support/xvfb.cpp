#include "xvfb.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

Xvfb::Xvfb(int depth)
{
    int fds[2];
    if (pipe(fds) != 0)
        return;
    std::string screen = "640x480x" + std::to_string(depth);
    std::string fd = std::to_string(fds[1]);
    pid_ = fork();
    if (pid_ == 0) {
        close(fds[0]);
        // A test that dies without unwinding must not leave its server behind.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        // -displayfd makes the server pick a free number and tell us which.
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(),
               "-nolisten", "tcp", "-noreset", static_cast<char *>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    std::string number;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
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
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        // A paused server would otherwise keep the signal pending and never end.
        kill(pid_, SIGCONT);
        waitpid(pid_, nullptr, 0);
    }
}
