// quillvex-music-count SECONDS: plays the game's music through the game's own mixer set-up
// (init_audio) on SDL's disk audio driver, which mixes as fast as it can, until SECONDS of
// sound have been mixed; prints the number of output seconds mixed. bench/count-instructions
// has callgrind count SDL_mixer's module player (MOD_playAudio) alone over the same run.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "SDL.h"
#include "SDL_mixer.h"
#include "platform/audio.h"

static volatile long bytes_mixed;

// Runs on the audio thread after every buffer.
static void count_buffer(void *, Uint8 *, int len)
{
    bytes_mixed = bytes_mixed + len;
}

int main(int argc, char **argv)
{
    double seconds = argc == 2 ? atof(argv[1]) : 0;
    if (seconds <= 0) {
        fprintf(stderr, "usage: quillvex-music-count SECONDS\n");
        return 2;
    }
    // No delay between buffers, and the sound goes nowhere.
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
    setenv("SDL_DISKAUDIODELAY", "0", 1);
    if (chdir(QUILLVEX_RUN_DIR) != 0 || SDL_Init(0) < 0)
        return 1;
    Mix_SetPostMix(count_buffer, nullptr);
    init_audio();
    int rate = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&rate, &format, &channels);
    long bytes_per_second = static_cast<long>(rate) * channels * (format & 0xff) / 8;
    while (bytes_mixed < seconds * bytes_per_second)
        SDL_Delay(10);
    // The thread stops before the figure is read, so no buffer is left uncounted.
    Mix_CloseAudio();
    printf("%.6f\n", static_cast<double>(bytes_mixed) / bytes_per_second);
    return 0;
}
