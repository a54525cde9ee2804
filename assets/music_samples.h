// The nine samples of the game's music, synthesized: drums that end by themselves, a looped
// bass and lead that hold until a pattern cuts them, and a chord stab in major and minor. They
// carry the music's level: MikMod under SDL_mixer ignores a module's own volumes.
#pragma once

#include "it_writer.h"

#include <vector>

// Their numbers in the patterns.
enum SampleNumber {
    SMP_KICK = 1,
    SMP_SNARE,
    SMP_HAT,
    SMP_OPEN_HAT,
    SMP_CRASH,
    SMP_BASS,
    SMP_LEAD,
    SMP_MAJOR,
    SMP_MINOR
};

// In the order of their numbers.
std::vector<ItSample> make_samples();
