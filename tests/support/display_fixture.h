// The game's display opened for a test program the way the game opens it: on a private X
// server or on SDL's dummy drivers, in a folder of the program's own holding what it loads.
// The server and the folder last until the process ends, and go after the exit handlers that
// init_video and init_fonts register, also in a death test's child.
#pragma once

#include <string>
#include <vector>

#include "gtest/gtest.h"

// The bits per pixel the tests ask of the display: 32 when QUILLVEX_TEST_DEPTH says 24 (a
// desktop's depth), else 16 (the handheld's).
int requested_bits_per_pixel();
// The X server depth that gives bits_per_pixel: 24 for 32.
int server_depth(int bits_per_pixel);

// SDL's video and audio sent to the dummy drivers: a display with no window, no sound.
void use_dummy_drivers();
// Starts a private X server of depth 16 or 24 and sends SDL's video to it, its audio to the
// dummy driver. False when the server did not start.
bool use_private_display(int depth);
// Makes a temporary folder holding the named files copied from the folder from, and enters
// it. Returns the folder, or an empty name when it could not be entered.
std::string enter_own_folder(const std::string &from, const std::vector<std::string> &files);

// What a test program's display needs.
struct DisplaySetup {
    int depth;                                      // the X server's: 16 or 24
    std::string run_dir;                            // the build's run folder
    std::vector<std::string> files;                 // copied from it
    void (*write_files)(const std::string &folder); // the program's own files, or nullptr
    bool fonts;                                     // init_fonts as well
};

// A private X server at the setup's depth, the program's own folder, and there the display
// (and the font) opened at the bits per pixel the depth gives.
class DisplayEnvironment : public ::testing::Environment {
  public:
    explicit DisplayEnvironment(DisplaySetup setup) : setup_(std::move(setup))
    {
    }
    void SetUp() override;

  private:
    DisplaySetup setup_;
};
