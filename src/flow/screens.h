// The screens of the game, each of one shape: what it does on being entered, and one step that
// says what the host does next and which screen follows. The loop (game.cpp) runs the current
// screen's step and enters the next; screens.cpp holds their table. A new screen is its file,
// its two functions below, its enumerator (game_state.h) and its row.
#pragma once

#include "flow/game_state.h"

// What one step of a screen came to.
struct StepEnd {
    StepResult host; // what the host does before the next step
    Screen next;     // the screen of the next step; entered when it is another
};

struct ScreenKind {
    Screen screen;
    // The screen's steps are the attempt's 16 ms ticks, as many as a host's clock calls for;
    // every other screen is stepped once a host's frame, and its time is off the attempt's
    // clock.
    bool ticks;
    // On becoming the current screen, coming from another (from the same one at the start).
    void (*enter)(Game &g, Screen from);
    StepEnd (*step)(Game &g);
};

// The row of a screen in the table.
const ScreenKind &screen_kind(Screen screen);

// The title and the result of an attempt (message_screen.cpp): the banner at the first step,
// then the waiting events one at a time up to the first that answers the screen.
void enter_message_screen(Game &g, Screen from);
StepEnd title_step(Game &g);
StepEnd result_step(Game &g);
// The message screen that follows an attempt with that outcome, or the start of a game.
Screen screen_after(const Outcome &outcome);

// A level attempt (play.cpp): one tick a step.
void enter_attempt(Game &g, Screen from);
StepEnd attempt_step(Game &g);

// The pause (pause.cpp): one drain of the events a step; on resume the tick that asked for
// the pause runs.
void enter_pause(Game &g, Screen from);
StepEnd pause_step(Game &g);
