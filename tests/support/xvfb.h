// A private X server for the tests that need a real display: started on a free display
// number, stopped when the object goes away.
#pragma once

#include <sys/types.h>

#include <string>

class Xvfb {
  public:
    // depth 16 is the handheld's format, 24 the desktop's; the screen is the game's 640x480.
    explicit Xvfb(int depth = 24);
    // A screen of width x height, as a desktop's or a television's display would be.
    Xvfb(int width, int height, int depth);
    ~Xvfb();
    Xvfb(const Xvfb &) = delete;
    Xvfb &operator=(const Xvfb &) = delete;
    // ":N", ready for DISPLAY; empty if the server could not start.
    const std::string &display() const
    {
        return display_;
    }
    // Stops and restarts the server's process: while it is stopped, every client waiting for
    // an answer from it waits inside its X calls.
    void pause();
    void resume();
    // Kills the server at once, as a crash would: every client loses its connection.
    void crash();

  private:
    pid_t pid_ = -1;
    std::string display_;
};
