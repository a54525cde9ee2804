// Sound effects as the simulation and the flow know them. Free of SDL: the simulation reports
// the ids a tick caused and the flow hands them to the mixer (platform/audio.h).
#pragma once

#include <cstdint>

enum SoundId : uint8_t {
    SOUND_BALL = 0,   // the ball is lost
    SOUND_DISCUS = 1, // a discus is launched
    SOUND_ROBOT = 2,  // a robot is destroyed
    SOUND_TICK = 3,   // the clock shows a new value from 10 down to 1
    SOUND_TIMEUP = 4, // the clock has run out
    SOUND_COUNT = 5
};
