// Between the two halves of the SDL 2 port: the screen (sdl2_window.cpp) hears of the events
// that concern it before the rest of the port.
#pragma once

#include "SDL.h"

// True for an event of the window or the renderer, which only the screen wants, after doing
// what it needs (painting the window again), and for a key-down SDL makes up as the focus
// comes back from a blip; false for losing the focus, which the game hears of (focus_lost),
// and for any other event.
bool absorb_window_event(const SDL_Event &event);
