// Pictures of the game's screen as the player saw them (an X screen dump, or the game's own
// F2 screenshot), and the look the game's text must have in them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Rgb8 {
    int r, g, b;
};

struct ScreenImage {
    int width = 0;
    int height = 0;
    std::vector<Rgb8> pixels; // row by row
    const Rgb8 &at(int x, int y) const
    {
        return pixels[y * width + x];
    }
};

// An xwd dump of a TrueColor screen at 16, 24 or 32 bits a pixel; false when the file is not
// one.
bool load_xwd(const std::string &path, ScreenImage &out);
// A BMP such as the game's screenshots.
bool load_bmp(const std::string &path, ScreenImage &out);
// How many pixels of two pictures differ in colour; -1 when their sizes differ.
int pixels_differing(const ScreenImage &a, const ScreenImage &b);

// Text as SDL_ttf renders it blended with the game's font: coverage 0 to 255 per pixel.
struct TextMask {
    int width = 0;
    int height = 0;
    std::vector<int> coverage;
};
TextMask render_text(const std::string &font_path, int points, const std::string &text);

// Pixels in the area (x0, y0, w, h) that differ by more than a rounding step from the text
// drawn at (tx, ty) in colour ink over a plain paper colour.
int mismatches(const ScreenImage &image, int x0, int y0, int w, int h, const TextMask &text, int tx,
               int ty, Rgb8 ink, Rgb8 paper);
// Pixels under the text's fully covered parts that are not the ink colour.
int ink_missing(const ScreenImage &image, const TextMask &text, int tx, int ty, Rgb8 ink);
// Pixels of colour c in the area.
int count_colour(const ScreenImage &image, int x0, int y0, int w, int h, Rgb8 c);
