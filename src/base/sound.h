// Sound effects as the simulation and the play loop know them: an id and a call.
// Kept free of SDL so the simulation can be built and tested without a sound device.
#pragma once

enum SoundId {
    SOUND_BALL = 0,   // the ball is lost
    SOUND_DISCUS = 1, // a discus is launched
    SOUND_ROBOT = 2,  // a robot is destroyed
    SOUND_TICK = 3,   // the clock shows a new value from 10 down to 1
    SOUND_TIMEUP = 4, // the clock has run out
    SOUND_COUNT = 5
};

// Starts the effect once on the first free mixing channel; dropped silently when all are busy.
// Any id other than 0, 1, 2 and 4 plays the tick. Called by destroy_robot, launch_discus,
// play_level.
void play_sound(int id);
