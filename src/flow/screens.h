// The title and result screens between attempts, and the pause during play.
#pragma once

#include "flow/game.h"

// What the events waiting on a message screen came to.
enum MessageAnswer {
    ANSWER_WAIT,  // no event answered the screen
    ANSWER_PLAY,  // start the next attempt
    ANSWER_LEAVE, // leave the game
};

// What one drain of the events during the pause came to.
enum PauseAnswer {
    PAUSE_GOES_ON,
    PAUSE_RESUME,
    PAUSE_QUIT_LEVEL, // resumes into a quit of the level
    PAUSE_EXIT,       // the quit event
};

// Shows the banner of the message screen that follows outcome: the title alone on a cleared
// screen, a result over the attempt's last frame.
void show_message_banner(const Outcome &outcome);
// Takes the waiting events one at a time up to the first that answers the screen; the rest
// stay queued for the next screen. Neither presses nor releases touch the held directions.
MessageAnswer answer_message_screen(const Outcome &outcome);
// Shows "PAUSED" straight on the display.
void show_pause_banner();
// Takes every waiting event, so a resume followed by a quit in one drain still quits. Nothing
// but resuming and quitting happens in the pause: the held directions stay as they were.
PauseAnswer drain_pause();
