// The music volume on its own, so the input and screen tests can run it without a mixer open.
#include "platform/audio.h"
#include "port/backend.h"

int adjust_volume(int volume, int direction)
{
    volume += direction * VOLUME_STEP;
    if (volume <= 0)
        volume = 0;
    if (volume > VOLUME_MAX)
        volume = VOLUME_MAX;
    // Passed on unscaled and even when unchanged: the mixer plays at 128 until the first press.
    set_music_volume(volume);
    return volume;
}
