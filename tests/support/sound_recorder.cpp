#include "support/sound_recorder.h"

#include "base/sound.h"

static std::vector<int> sounds;

void play_sound(int id)
{
    sounds.push_back(id);
}

const std::vector<int> &recorded_sounds()
{
    return sounds;
}

void clear_recorded_sounds()
{
    sounds.clear();
}
