// One attempt at the current level: set-up, 16 ms ticks with the 60-second clock, settlement
// into level and lives. The attempt's screen is in screens.h; this is what the pause, the
// bench and the tests call besides.
#pragma once

#include "flow/game_state.h"
#include "flow/screens.h"

// What one drain of the events during play asks for.
enum PlayRequest {
    PLAY_ON,
    PLAY_PAUSE,      // a pause was asked for and nothing quit
    PLAY_QUIT_LEVEL, // Escape or the quit button during this drain
    PLAY_EXIT,       // the quit event
};

// What one drain of the events during play found.
struct PlayInput {
    PlayRequest request;
    HeldDirections held; // the directions held at its end, which the tick steers by
};

// The seconds left on the clock from which the clock ticks aloud each second.
constexpr int COUNTDOWN_SECONDS = 10;

// Loads the level, draws the screen, starts the clock and the pacer.
void begin_attempt(Game &g);
// The parts of it: the first frame (clear, level, lives, the maze) and the clock from now.
void draw_attempt_screen(Game &g);
void start_attempt_clock(Attempt &a);
// The tick after its input: the simulation steered by held, its sounds, the clock, and the
// frame drawn or left undrawn.
StepEnd run_play_tick(Game &g, HeldDirections held);
// Shows the clock when its value changes; the last COUNTDOWN_SECONDS tick aloud.
void update_clock(Game &g);
// Drains every pending event during play: held keys, screenshots, volume, and the quit and
// pause requests. The attempt, once per tick.
PlayInput read_input(Game &g);
// Restores the screen after the pause, restarts the pacer, leaves the paused time off the
// clock, and runs the tick that asked for the pause (or ends the attempt on a quit).
StepEnd resume_attempt(Game &g, bool quit);
