// Reading one pixel of an SDL surface, whatever its depth: the one reader of all the tests.
#pragma once

#include "SDL.h"

// The raw pixel value at (x, y), in the surface's own format; the caller locks if it must.
Uint32 surface_pixel(const SDL_Surface *s, int x, int y);
// The same pixel as red, green and blue.
SDL_Color surface_rgb(const SDL_Surface *s, int x, int y);
