// SDL 2: its reader stays within the file; what is left is the mixer's conversion buffer,
// sized as an int.
#include "port/wav_reader.h"

#include <climits>
#include <cstdio>

#include "SDL.h"
#include "SDL_mixer.h"

bool wav_reader_checks_lengths()
{
    return true;
}

bool wav_conversion_fits(const unsigned char *bytes, size_t size, char *reason, size_t reason_size)
{
    if (size > INT_MAX)
        return true;
    SDL_AudioSpec loaded;
    Uint8 *samples = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV_RW(SDL_RWFromConstMem(bytes, static_cast<int>(size)), 1, &loaded, &samples,
                        &length))
        return true;
    SDL_FreeWAV(samples);
    int rate = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&rate, &format, &channels);
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, loaded.format, loaded.channels, loaded.freq, format,
                          static_cast<Uint8>(channels), rate) <= 0)
        return true;
    // The length the mixer converts: whole frames, cut as it cuts them.
    const Uint32 frame = static_cast<Uint32>((loaded.format & 0xff) / 8 * loaded.channels);
    const unsigned long long converted = length & ~(frame - 1);
    if (converted * static_cast<unsigned long long>(cvt.len_mult) <= INT_MAX)
        return true;
    snprintf(reason, reason_size, "too many samples to convert (%llu bytes, %d times)", converted,
             cvt.len_mult);
    return false;
}
