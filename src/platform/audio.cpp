#include "platform/audio.h"

#include <cstdlib>

#include "SDL.h"
#include "SDL_mixer.h"
#include "base/asset_files.h"
#include "base/fatal.h"

static const int AUDIO_RATE = 22050;
static const int AUDIO_CHANNELS = 2;
static const int AUDIO_BUFFER_FRAMES = 256;

static_assert(SOUND_FILE_COUNT == SOUND_COUNT, "one file per sound");
static Mix_Music *music;
static Mix_Chunk *sounds[SOUND_COUNT];

// Loads one WAV effect; never null, a failure is fatal.
static Mix_Chunk *load_sound(const char *path)
{
    // A file that cannot be opened reaches the mixer as a null stream and fails there.
    Mix_Chunk *chunk = Mix_LoadWAV_RW(SDL_RWFromFile(path, "rb"), 1);
    if (!chunk)
        fatal("Mixer error loading %s: %s", path, SDL_GetError());
    return chunk;
}

// Frees the effects and the music, closes the mixer. Exit handler.
static void close_audio()
{
    for (int id = 0; id < SOUND_COUNT; ++id)
        Mix_FreeChunk(sounds[id]);
    for (int id = 0; id < SOUND_COUNT; ++id)
        sounds[id] = nullptr;
    Mix_FreeMusic(music);
    Mix_CloseAudio();
}

void init_audio()
{
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) < 0)
        fatal("Audio error: %s", SDL_GetError());
    if (Mix_OpenAudio(AUDIO_RATE, AUDIO_S16LSB, AUDIO_CHANNELS, AUDIO_BUFFER_FRAMES) < 0)
        fatal("Mixer error: %s", SDL_GetError());
    music = Mix_LoadMUS(MUSIC_FILE);
    if (!music)
        fatal("Mixer error: %s", SDL_GetError());
    for (int id = 0; id < SOUND_COUNT; ++id)
        sounds[id] = load_sound(SOUND_FILES[id]);
    atexit(close_audio);
    Mix_PlayMusic(music, -1);
}

void play_sound(int id)
{
    if (id != SOUND_BALL && id != SOUND_DISCUS && id != SOUND_ROBOT && id != SOUND_TIMEUP)
        id = SOUND_TICK;
    Mix_PlayChannel(-1, sounds[id], 0);
}
