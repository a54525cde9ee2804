// What the presentation tests share: a private display at the depth QUILLVEX_TEST_DEPTH names
// (16, the handheld's, by default), test pictures whose every pixel the tests can predict, pixel
// reading, and a record of the rectangles handed to the display.
#pragma once

#include <vector>

#include "SDL.h"
#include "display_fixture.h"

// One colour, 8 bits a channel; `keyed` marks a transparent picture pixel.
struct Pixel {
    int r, g, b;
    bool keyed;
};

// The test picture `image` (an ImageId) at column u, row v (0..23).
Pixel picture_pixel(int image, int u, int v);
// Colour c as the display can hold it: mapped into the screen's format and read back.
Pixel as_displayed(Pixel c);
// The pixel at (x, y) of a surface, read back to 8-bit channels.
Pixel read_pixel(SDL_Surface *s, int x, int y);
// A copy of a surface in its own format, for before/after comparisons.
SDL_Surface *copy_surface(SDL_Surface *s);
// Number of pixels that differ between two surfaces of the same size and format.
int count_differences(SDL_Surface *a, SDL_Surface *b);

// Every SDL_UpdateRects call since the last reset: the rectangles of the latest call and the
// number of calls; SDL_UpdateRect calls are counted apart, with the arguments of the latest.
struct UpdateLog {
    std::vector<SDL_Rect> last;
    int update_rects_calls;
    int update_rect_calls;
    int last_update_rect[4]; // x, y, w, h
};
extern UpdateLog update_log;
void reset_update_log();

// Heap allocations made while counting is on outside SDL's blit, fill and display update, so
// the game's own on either SDL 1.2 runtime; not counted under AddressSanitizer, which owns the
// allocator.
extern int allocations;
extern bool counting_allocations;
