// What only a browser page has: its animation frames, the page's visibility and the page around
// the canvas. Built into the browser page alone (web.cpp); the desktop has none of it.
#pragma once

#include "SDL.h"

// Calls frame once per animation frame from now on, and hidden with true when the page goes
// into the background, false when it comes back. Returns once the page's loop holds them.
void run_animation_frames(void (*frame)(), void (*hidden)(bool));
// Stops the frames, and tells the page that the game has ended, so that it can say so.
void end_animation_frames();
// The mark on the focus lost the page sends, in data1 of the window event, when it loses the
// focus and stays in view; SDL's own focus lost has none.
constexpr int PAGE_FOCUS_LOST = 1;
// Draws the rectangles of the window's surface onto the page's canvas, converting only their
// pixels; false where SDL has not drawn the whole canvas yet (then SDL's own update must).
bool put_rects_on_canvas(const SDL_Surface *shown, const SDL_Rect *rects, int count);
