// Writes 8-bit RGB PNG files (colour type 2, no alpha) for the build's picture generator.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Rgb {
    uint8_t r;
    uint8_t g;
    uint8_t b;
};

inline bool operator==(Rgb a, Rgb b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

// Returns false when the file cannot be written.
bool write_rgb_png(const std::string &path, int width, int height, const std::vector<Rgb> &pixels);
