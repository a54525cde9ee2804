// quillvex-music-count SECONDS [RATE FRAMES [SETTING...]]: plays the game's music on SDL's disk
// audio driver, which mixes as fast as it can, until SECONDS of sound have been mixed; prints
// the number of output seconds mixed. bench/count-instructions has callgrind count SDL_mixer's
// module player (MOD_playAudio) alone over the same run.
// Without RATE the mixer is set up by the game's own init_audio. With RATE and FRAMES it is
// opened at that rate and buffer size instead, and each SETTING changes what SDL_mixer asks of
// MikMod, to see what the music's cost depends on:
//   standard       MikMod's standard mixer instead of its high-quality one
//   interpolate    interpolation in the standard mixer
//   no-surround    surround panning off
//   reverb=N       MikMod's reverb, 0 (SDL_mixer's choice) to 15
//   voices=N       at most N voices for the music (SDL_mixer allows 64)
// The mean number of voices sounding per buffer goes to standard error.
#include <mikmod.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "SDL.h"
#include "SDL_mixer.h"
#include "base/asset_files.h"
#include "platform/audio.h"

static volatile long bytes_mixed;
static volatile long buffers;
static volatile long voices_sounding; // summed over the buffers
static int voice_limit;
static int voices; // the music's voices, counted when it starts

// Runs on the audio thread after every buffer.
static void count_buffer(void *, Uint8 *, int len)
{
    bytes_mixed = bytes_mixed + len;
    buffers = buffers + 1;
    for (int v = 0; v < voices; ++v)
        voices_sounding = voices_sounding + (!Voice_Stopped(static_cast<SBYTE>(v)) &&
                                             Voice_RealVolume(static_cast<SBYTE>(v)) > 0);
}

[[noreturn]] static void give_up(const char *why)
{
    fprintf(stderr, "quillvex-music-count: %s\n", why);
    exit(2);
}

// MikMod takes mode changes at a reset, before the music is loaded.
static void apply_settings(int count, char **settings)
{
    for (int k = 0; k < count; ++k) {
        const char *s = settings[k];
        if (strcmp(s, "standard") == 0)
            md_mode &= ~DMODE_HQMIXER;
        else if (strcmp(s, "interpolate") == 0)
            md_mode |= DMODE_INTERP;
        else if (strcmp(s, "no-surround") == 0)
            md_mode &= ~DMODE_SURROUND;
        else if (strncmp(s, "reverb=", 7) == 0)
            md_reverb = static_cast<UBYTE>(atoi(s + 7));
        else if (strncmp(s, "voices=", 7) == 0)
            voice_limit = atoi(s + 7);
        else
            give_up("unknown setting");
    }
    if (MikMod_Reset(nullptr) != 0)
        give_up("MikMod did not take the settings");
}

static void open_mixer(int argc, char **argv)
{
    if (argc == 2) {
        init_audio();
        return;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) < 0 ||
        Mix_OpenAudio(atoi(argv[2]), AUDIO_S16LSB, 2, atoi(argv[3])) < 0)
        give_up(SDL_GetError());
    apply_settings(argc - 4, argv + 4);
    Mix_Music *music = Mix_LoadMUS(MUSIC_FILE);
    if (!music)
        give_up(SDL_GetError());
    Mix_PlayMusic(music, -1);
    if (voice_limit > 0) {
        SDL_LockAudio();
        MikMod_SetNumVoices(voice_limit, -1);
        SDL_UnlockAudio();
    }
}

int main(int argc, char **argv)
{
    double seconds = argc >= 2 ? atof(argv[1]) : 0;
    if (seconds <= 0 || argc == 3) {
        fprintf(stderr, "usage: quillvex-music-count SECONDS [RATE FRAMES [SETTING...]]\n");
        return 2;
    }
    // No delay between buffers, and the sound goes nowhere.
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
    setenv("SDL_DISKAUDIODELAY", "0", 1);
    if (chdir(QUILLVEX_RUN_DIR) != 0 || SDL_Init(0) < 0)
        give_up("no run folder or no SDL");
    // Set before the mixer opens, so the first buffer is counted too.
    Mix_SetPostMix(count_buffer, nullptr);
    open_mixer(argc, argv);
    SDL_LockAudio();
    MODULE *module = Player_GetModule();
    voices = module ? (voice_limit > 0 && voice_limit < module->numvoices ? voice_limit
                                                                          : module->numvoices)
                    : 0;
    SDL_UnlockAudio();
    int rate = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&rate, &format, &channels);
    long bytes_per_second = static_cast<long>(rate) * channels * (format & 0xff) / 8;
    while (bytes_mixed < seconds * bytes_per_second)
        SDL_Delay(10);
    // The thread stops before the figure is read, so no buffer is left uncounted.
    Mix_CloseAudio();
    printf("%.6f\n", static_cast<double>(bytes_mixed) / bytes_per_second);
    fprintf(stderr, "voices sounding: %.2f of %d on average\n",
            static_cast<double>(voices_sounding) / (buffers > 0 ? buffers : 1), voices);
    return 0;
}
