// What the X server shows in the game's window, read back; kept apart because Xlib's macros
// clash with GoogleTest's names.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct WindowPixels {
    int bits_per_pixel = 0;
    int pitch = 0; // bytes per row
    std::vector<uint8_t> bytes;
};

// Reads the whole window of the SDL display; an error text, or "" on success.
std::string read_window(int width, int height, WindowPixels &out);
