// One attempt at the current level: set-up, 16 ms ticks with the 60-second clock, settlement
// into level and lives. The screens' transitions are the game loop's (game.cpp).
#pragma once

#include "flow/game.h"

// What a tick of the attempt came to.
enum TickEnd {
    TICK_DRAWN,   // ran and drew its frame
    TICK_SKIPPED, // ran, its frame left undrawn
    TICK_PAUSE,   // the player asked for the pause; the tick waits for it to end
    TICK_EXIT,    // the quit event: the program ends
    TICK_SETTLED, // the attempt is over: level, lives and outcome are settled
};

// What one drain of the events during play asks for.
enum PlayRequest {
    PLAY_ON,
    PLAY_PAUSE,      // a pause was asked for and nothing quit
    PLAY_QUIT_LEVEL, // Escape or the quit button during this drain
    PLAY_EXIT,       // the quit event
};

// Loads the level, draws the screen, starts the clock and the pacer.
void begin_attempt(Game &g);
// Drains every pending event during play: held directions, screenshots, volume, and the quit
// and pause requests. The attempt, once per tick.
PlayRequest read_input(Game &g);
// One tick: settles the attempt if it is over, else reads input and runs the tick.
TickEnd attempt_tick(Game &g);
// Restores the screen after the pause, restarts the pacer, leaves the paused time off the
// clock, and runs the tick that asked for the pause (or ends the attempt on a quit).
TickEnd resume_attempt(Game &g, bool quit);
