// A small SDL 2 program that proves the Windows libraries before the game has a backend for
// them: a 640x480 window surface with the game's pictures, text in the game's font and its
// module looping as music, until the window is asked to close. It reads the assets from the
// current folder, as the game does; an argument is a number of seconds to start the music at,
// so that its loop comes round soon. At the end it reports how much sound the mixer made and
// how loud, so that a run without a sound card still shows whether the music played.
#include "SDL.h"
#include "SDL_image.h"
#include "SDL_mixer.h"
#include "SDL_ttf.h"

#include <stdio.h>
#include <stdlib.h>

enum { PROBE_W = 640, PROBE_H = 480, TILE = 24, ZOOM = 4 };

static const char *const PICTURES[] = {"floor.png", "wall.png",     "robot.png",
                                       "ball.png",  "discus-h.png", "discus-v.png"};
enum { PICTURE_COUNT = sizeof PICTURES / sizeof PICTURES[0] };

enum { RATE = 44100, CHANNELS = 2 };

// What the mixer has put out: written on SDL's audio thread, read once it has stopped.
static struct {
    long long frames;
    double all_squares;
    double second_squares[2]; // the current whole second and the one before it
} mixed;

static void measure_mix(void *unused, Uint8 *stream, int len)
{
    (void)unused;
    const Sint16 *samples = (const Sint16 *)stream;
    int count = len / (int)sizeof(Sint16);
    for (int i = 0; i < count; i += CHANNELS) {
        if (mixed.frames % RATE == 0) {
            mixed.second_squares[0] = mixed.second_squares[1];
            mixed.second_squares[1] = 0;
        }
        for (int c = 0; c < CHANNELS; c++) {
            double v = samples[i + c];
            mixed.all_squares += v * v;
            mixed.second_squares[1] += v * v;
        }
        mixed.frames++;
    }
}

static int root_mean_square(double squares, long long frames)
{
    return frames > 0 ? (int)SDL_sqrt(squares / (double)(frames * CHANNELS)) : 0;
}

static void fail(const char *what)
{
    fprintf(stderr, "probe: %s: %s\n", what, SDL_GetError());
    exit(1);
}

// The pictures, each drawn four times its size, in a row.
static void draw_pictures(SDL_Surface *screen)
{
    for (int i = 0; i < PICTURE_COUNT; i++) {
        SDL_Surface *picture = IMG_Load(PICTURES[i]);
        if (picture == NULL || picture->w != TILE || picture->h != TILE) {
            fail(PICTURES[i]);
        }
        SDL_Rect to = {16 + i * (TILE * ZOOM + 8), 40, TILE * ZOOM, TILE * ZOOM};
        SDL_BlitScaled(picture, NULL, screen, &to);
        SDL_FreeSurface(picture);
    }
}

static void draw_text(SDL_Surface *screen, TTF_Font *font, const char *text, int y)
{
    SDL_Color white = {255, 255, 255, 255};
    SDL_Surface *line = TTF_RenderText_Blended(font, text, white);
    if (line == NULL) {
        fail("text");
    }
    SDL_Rect to = {16, y, 0, 0};
    SDL_BlitSurface(line, NULL, screen, &to);
    SDL_FreeSurface(line);
}

static void report_versions(char *out, size_t size)
{
    SDL_version sdl;
    SDL_GetVersion(&sdl);
    const SDL_version *image = IMG_Linked_Version();
    const SDL_version *ttf = TTF_Linked_Version();
    const SDL_version *mixer = Mix_Linked_Version();
    snprintf(out, size, "SDL %d.%d.%d, image %d.%d.%d, ttf %d.%d.%d, mixer %d.%d.%d", sdl.major,
             sdl.minor, sdl.patch, image->major, image->minor, image->patch, ttf->major, ttf->minor,
             ttf->patch, mixer->major, mixer->minor, mixer->patch);
}

static Mix_Music *start_music(double start_at)
{
    if (Mix_OpenAudio(RATE, AUDIO_S16SYS, CHANNELS, 1024) != 0) {
        fail("audio");
    }
    int rate, channels;
    Uint16 format;
    if (Mix_QuerySpec(&rate, &format, &channels) == 0 || rate != RATE || format != AUDIO_S16SYS ||
        channels != CHANNELS) {
        fail("audio format");
    }
    Mix_SetPostMix(measure_mix, NULL);
    Mix_Music *music = Mix_LoadMUS("repbeat.it");
    if (music == NULL) {
        fail("repbeat.it");
    }
    if (Mix_PlayMusic(music, -1) != 0) {
        fail("playing repbeat.it");
    }
    if (start_at > 0 && Mix_SetMusicPosition(start_at) != 0) {
        fail("music position");
    }
    return music;
}

int main(int argc, char *argv[])
{
    double start_at = argc > 1 ? atof(argv[1]) : 0;
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO) != 0) {
        fail("SDL_Init");
    }
    if ((IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0) {
        fail("IMG_Init");
    }
    if (TTF_Init() != 0) {
        fail("TTF_Init");
    }
    SDL_Window *window = SDL_CreateWindow("Quillvex probe", SDL_WINDOWPOS_UNDEFINED,
                                          SDL_WINDOWPOS_UNDEFINED, PROBE_W, PROBE_H, 0);
    SDL_Surface *screen = window ? SDL_GetWindowSurface(window) : NULL;
    if (screen == NULL) {
        fail("window");
    }
    TTF_Font *font = TTF_OpenFont("font.ttf", 32);
    if (font == NULL) {
        fail("font.ttf");
    }

    char versions[128];
    report_versions(versions, sizeof versions);
    SDL_FillRect(screen, NULL, SDL_MapRGB(screen->format, 0, 0, 96));
    draw_pictures(screen);
    draw_text(screen, font, "QUILLVEX ON WINDOWS", 200);
    draw_text(screen, font, versions, 250);
    Mix_Music *music = start_music(start_at);
    SDL_UpdateWindowSurface(window);

    printf("probe: %s\n", versions);
    printf("probe: video %s, audio %s, music type %d (MOD is %d)\n", SDL_GetCurrentVideoDriver(),
           SDL_GetCurrentAudioDriver(), Mix_GetMusicType(music), MUS_MOD);
    printf("probe: music %.2f s long\n", Mix_MusicDuration(music));
    printf("probe: ready\n");
    fflush(stdout);

    SDL_Event event;
    while (SDL_WaitEvent(&event) && event.type != SDL_QUIT) {
        if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_EXPOSED) {
            SDL_UpdateWindowSurface(window);
        }
    }

    int playing = Mix_PlayingMusic();
    double position = Mix_GetMusicPosition(music);
    Mix_HaltMusic();
    Mix_FreeMusic(music);
    Mix_CloseAudio();
    printf("probe: music playing %d at %.2f s after %.2f s of sound, loudness %d, last second %d\n",
           playing, position, (double)mixed.frames / RATE,
           root_mean_square(mixed.all_squares, mixed.frames),
           root_mean_square(mixed.second_squares[0], RATE));
    TTF_CloseFont(font);
    TTF_Quit();
    IMG_Quit();
    SDL_DestroyWindow(window);
    SDL_Quit();
    printf("probe: quit\n");
    return 0;
}
