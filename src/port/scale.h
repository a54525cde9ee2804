// The game's picture on a screen of any size: as large as fits, its shape and square pixels
// kept, black around it, and sharp. A whole multiple is a copy of each pixel; between two
// whole multiples the picture is scaled by the lower one and only the rest is smoothed, so an
// edge is blurred over one screen pixel at most and every pixel keeps its size; below 1x each
// screen pixel averages the part of the picture it covers, which keeps small text legible.
// The presenter of the window's surface scales with these calls; one with a GPU scales alike
// with fit_picture's numbers.
#pragma once

#include "SDL.h"

// The widest or tallest picture the scaler draws: an 8K screen's.
constexpr int MAX_SCALED_SIZE = 8192;
// The largest picture the scaler takes.
constexpr int MAX_PICTURE_SIZE = 1024;

// Where a picture lies on a screen, and the whole multiple below its size there.
struct Fit {
    SDL_Rect rect; // centred, as large as fits, the picture's shape kept
    int whole;     // 0 below 1x
};

// The fit of a picture of w x h on a screen of screen_w x screen_h (at most MAX_SCALED_SIZE
// either way; a larger screen shows that, centred).
Fit fit_picture(int w, int h, int screen_w, int screen_h);
// The largest whole multiple of w x h that fits inside screen_w x screen_h, 0 if even 1x does
// not.
int largest_whole_multiple(int w, int h, int screen_w, int screen_h);
// True when the fit is the picture's own size: the presenters copy it as it is.
bool fit_is_one_to_one(const Fit &fit, int w, int h);

// Readies the scaler for drawing a picture of w x h (at most MAX_PICTURE_SIZE either way) at
// fit; until the next call, scale_rect draws by it.
void set_scaling(const Fit &fit, int w, int h);
// Draws what the rectangle r of picture becomes onto screen, which has the same pixel format,
// and returns the rectangle of the screen it drew: r's own pixels and, where the picture is
// smoothed, the neighbours that blend with them.
SDL_Rect scale_rect(const SDL_Surface *picture, SDL_Surface *screen, const SDL_Rect &r);
