// The host of the game in a browser page, which owns the loop and calls back once per
// animation frame: each frame runs as many 16 ms ticks as the time since the last one calls
// for, draws at most once, and never waits. A hidden page gets no frames; the time it was
// hidden does not count on the attempt's clock.
#pragma once

#include <cstdint>

#include "flow/game.h"

// The host's clock starts at now, before the first frame.
void browser_host_start(uint32_t now);
// One animation frame at now: the steps the elapsed time calls for. STEP_EXIT or STEP_LEAVE
// when the game has ended; otherwise the last step's result, or STEP_IDLE when no tick was due.
StepResult browser_frame(Game &g, uint32_t now);
// The page was hidden at now, or shown again at now.
void browser_hidden(uint32_t now);
void browser_shown(Game &g, uint32_t now);
