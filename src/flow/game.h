// The game as one loop of screens: the title, a level attempt, the pause and the result of an
// attempt. A host calls game_step over and over and waits between steps as each result asks;
// run_game is the native program's host, and a host that owns its own loop (a browser's
// animation frames) calls the same step.
#pragma once

#include <cstdint>

#include "flow/game_state.h"

// A new game on the title screen, whose banner the first step shows; the random generator
// is seeded by the caller. Once.
void start_game(Game &g);
// The current screen's next step: one tick of an attempt, one drain of the pause, or the
// events waiting on a message screen (up to the first that answers it).
StepResult game_step(Game &g);
// The frames that the host found late and that are to be left undrawn.
void skip_frames(Game &g, int frames);
// The time from `from` to now passed without the game running (a hidden page) and does not
// count on the clock of an attempt under way; no missed ticks are run for it.
void discount_time(Game &g, uint32_t from, uint32_t now);
// The native host's wait after a step: the pacer, the pause's nap or the screen's nap.
void host_wait(Game &g, StepResult r);
// Steps and waits until the program is to end; STEP_EXIT or STEP_LEAVE. The entry point.
StepResult run_game(Game &g);
