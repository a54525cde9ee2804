// Which of SDL's video drivers the game starts on; the same on SDL 1.2 and SDL 2, which each
// hand over their own list of drivers (backend.h's start_sdl).
#pragma once

// Starts SDL's video part. On the driver the player names in SDL_VIDEODRIVER, whichever it is
// (the tests name dummy). With none named, on the first of drivers, given in SDL's own order,
// that starts and shows the game: SDL itself falls back on drivers that play unseen when no
// display answers, showing nothing (dummy, SDL 2's offscreen) or drawing text art into the
// terminal (SDL 1.2's aalib and caca), and those are left out. False with SDL's error set, the
// first driver's when none starts.
bool start_video(const char *const *drivers, int count);
