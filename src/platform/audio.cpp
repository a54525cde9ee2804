#include "platform/audio.h"

#include <cstdio>
#include <cstdlib>

#include "SDL.h"
#include "SDL_mixer.h"
#include "base/asset_files.h"
#include "base/fatal.h"
#include "platform/wav_header.h"
#include "port/backend.h"
#include "port/wav_reader.h"
#include "system/regular_file.h"

static const int AUDIO_RATE = 22050;
static const int AUDIO_CHANNELS = 2;
static const int AUDIO_BUFFER_FRAMES = 256;
// The mixer's words: the music over and over, an effect on the first free channel, once, and
// a stream it closes when it has read it.
static const int LOOP_FOREVER = -1;
static const int ANY_FREE_CHANNEL = -1;
static const int NO_REPEATS = 0;
static const int FREE_STREAM = 1;
// A sound file is read in a buffer that starts at 64 KB and doubles, up to 1 GB, well within
// what a memory stream can address.
static const size_t READ_FIRST_BYTES = size_t{1} << 16;
static const size_t READ_MAX_BYTES = size_t{1} << 30;

static_assert(SOUND_FILE_COUNT == SOUND_COUNT, "one file per sound");
static Mix_Music *music;
static Mix_Chunk *sounds[SOUND_COUNT];

// SDL's error text keeps whatever an earlier call left in it, and some failures set none: the
// error is cleared before each call, and where the library says nothing the game says what
// it knows.
static const char *reason_or(const char *known)
{
    const char *text = SDL_GetError();
    return text && text[0] ? text : known;
}

// Without any sound device SDL still counts its audio part as started, only with no driver,
// and opening the mixer then fails without a word.
static const char *open_failure()
{
    if (!have_audio_driver())
        return "No available audio device";
    return reason_or("the sound device cannot play 22050 Hz 16-bit stereo");
}

// The whole file, read through SDL so that a failure speaks in SDL's words (its stream
// reports a failed read as an error text, not a result); closes the stream.
static unsigned char *read_whole(SDL_RWops *file, size_t *size)
{
    size_t capacity = 0;
    unsigned char *bytes = nullptr;
    *size = 0;
    for (;;) {
        if (*size == capacity) {
            capacity = capacity ? capacity * 2 : READ_FIRST_BYTES;
            unsigned char *more = capacity <= READ_MAX_BYTES
                                      ? static_cast<unsigned char *>(realloc(bytes, capacity))
                                      : nullptr;
            if (!more) {
                SDL_SetError("the file is too large");
                break;
            }
            bytes = more;
        }
        int got = SDL_RWread(file, bytes + *size, 1, static_cast<int>(capacity - *size));
        if (got <= 0)
            break;
        *size += static_cast<size_t>(got);
    }
    SDL_RWclose(file);
    if (SDL_GetError()[0]) {
        free(bytes);
        return nullptr;
    }
    return bytes;
}

// The format the mixer converts the effects to: the device's as it opened.
static WavDevice device_format()
{
    int rate = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&rate, &format, &channels);
    return {format, static_cast<unsigned>(channels), rate};
}

// Loads one WAV effect; never null, a failure is fatal. The file is checked first: SDL would
// crash on some damaged ones, and SDL 2's mixer decodes a module under a sound's name without
// end. Whatever else SDL refuses, it says why.
static Mix_Chunk *load_sound(const char *path, const WavDevice &device)
{
    if (const char *kind = not_a_regular_file(path))
        fatal("Mixer error loading %s: %s, not a regular file", path, kind);
    if (const char *why = cannot_open(path))
        fatal("Mixer error loading %s: %s", path, why);
    SDL_ClearError();
    SDL_RWops *file = SDL_RWFromFile(path, "rb");
    if (!file)
        fatal("Mixer error loading %s: %s", path, reason_or("the file cannot be opened"));
    size_t size = 0;
    unsigned char *bytes = read_whole(file, &size);
    if (!bytes)
        fatal("Mixer error loading %s: %s", path, reason_or("the file cannot be read"));
    WavFormat format;
    char reason[WAV_REASON_SIZE];
    WavReader reader = wav_reader_checks_lengths() ? WAV_READER_SDL2 : WAV_READER_SDL12;
    if (!check_wav_header(bytes, size, device, reader, &format, reason, sizeof reason) ||
        !wav_conversion_fits(bytes, size, reason, sizeof reason)) {
        free(bytes);
        fatal("Mixer error loading %s: %s", path, reason);
    }
    // The mixer reads the very bytes just checked and keeps a converted copy of its own.
    SDL_ClearError();
    Mix_Chunk *chunk =
        Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes, static_cast<int>(size)), FREE_STREAM);
    free(bytes);
    if (!chunk) {
        if (format.complete)
            snprintf(reason, sizeof reason, "the mixer cannot convert %lu Hz, %u channels, %u bits",
                     format.rate, format.channels, format.bits);
        else
            snprintf(reason, sizeof reason, "the mixer cannot read it");
        fatal("Mixer error loading %s: %s", path, reason_or(reason));
    }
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
    SDL_ClearError();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) < 0)
        fatal("Audio error: %s", reason_or("the audio subsystem did not start"));
    SDL_ClearError();
    if (Mix_OpenAudio(AUDIO_RATE, AUDIO_S16LSB, AUDIO_CHANNELS, AUDIO_BUFFER_FRAMES) < 0)
        fatal("Mixer error: %s", open_failure());
    if (const char *kind = not_a_regular_file(MUSIC_FILE))
        fatal("Mixer error: %s is %s, not a regular file", MUSIC_FILE, kind);
    if (const char *why = cannot_open(MUSIC_FILE))
        fatal("Mixer error: %s", why);
    // A file too short for the mixer's signature it refuses without closing it; the descriptor
    // left open ends with the game. The module players name neither the file nor, often, what
    // is wrong with it ("ModPlug_Load failed").
    SDL_ClearError();
    music = Mix_LoadMUS(MUSIC_FILE);
    if (!music)
        fatal("Mixer error: %s is no module the mixer plays (%s)", MUSIC_FILE,
              reason_or("it says nothing more"));
    WavDevice device = device_format();
    for (int id = 0; id < SOUND_COUNT; ++id)
        sounds[id] = load_sound(SOUND_FILES[id], device);
    atexit(close_audio);
    // The mixer's own starting volume, as the music plays until the first volume press.
    set_music_volume(MIX_MAX_VOLUME);
    Mix_PlayMusic(music, LOOP_FOREVER);
}

void play_sound(int id)
{
    if (id != SOUND_BALL && id != SOUND_DISCUS && id != SOUND_ROBOT && id != SOUND_TIMEUP)
        id = SOUND_TICK;
    Mix_PlayChannel(ANY_FREE_CHANNEL, sounds[id], NO_REPEATS);
}
