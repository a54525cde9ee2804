// What the tests themselves do differently on SDL 1.2 and SDL 2; the game's own differences
// live in src/port.
#pragma once

#include "SDL.h"

// Copies up to n waiting events into seen without taking them; how many there were.
inline int peek_events(SDL_Event *seen, int n)
{
#if SDL_MAJOR_VERSION >= 2
    return SDL_PeepEvents(seen, n, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
#else
    return SDL_PeepEvents(seen, n, SDL_PEEKEVENT, SDL_ALLEVENTS);
#endif
}
