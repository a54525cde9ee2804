// A page that uses what the browser port will use, to prove the emscripten builds of SDL 2,
// SDL2_image, SDL2_ttf and SDL2_mixer work together in a browser: a 640x480 window surface,
// the six pictures through IMG_Load, text through SDL2_ttf, the module looping through
// SDL2_mixer, and keys. It reports what it saw in the page's title, which the driver reads:
//   "probe <frames> audio=<Hz> music=<0|1> mixed=<frames> peak=<sample> keys=<names>"
// or "probe failed: <what>" when set-up fails.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>
#include <emscripten.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

static const int SCREEN_W = 640;
static const int SCREEN_H = 480;
static const int PICTURE_SCALE = 4;
static const char *const PICTURES[] = {"floor.png", "wall.png",     "robot.png",
                                       "ball.png",  "discus-h.png", "discus-v.png"};
static const int PICTURE_COUNT = sizeof PICTURES / sizeof PICTURES[0];

static SDL_Window *window;
static SDL_Surface *pictures[PICTURE_COUNT];
static TTF_Font *font;
static TTF_Font *small_font;
static Mix_Music *music;
static int audio_rate;
static int frames;
// Written on the audio callback, read on the main loop; the page has a single thread.
static long mixed_frames;
static int peak_sample;
static char keys[128];

static void set_title(const char *text)
{
    EM_ASM({ document.title = UTF8ToString($0); }, text);
}

static void fail(const char *what, const char *why)
{
    char text[256];
    std::snprintf(text, sizeof text, "probe failed: %s: %s", what, why);
    std::fprintf(stderr, "%s\n", text);
    set_title(text);
    emscripten_force_exit(1);
}

// Counts what the mixer hands the device, and its loudest sample, so the driver can tell
// music from silence without hearing it.
static void watch_mix(void *, Uint8 *stream, int len)
{
    const Sint16 *samples = reinterpret_cast<const Sint16 *>(stream);
    int count = len / 2;
    for (int i = 0; i < count; ++i) {
        int s = samples[i] < 0 ? -samples[i] : samples[i];
        if (s > peak_sample)
            peak_sample = s;
    }
    mixed_frames += count / 2;
}

static void draw_text(SDL_Surface *screen, TTF_Font *face, const char *text, int x, int y)
{
    SDL_Color ink = {255, 230, 120, 255};
    SDL_Surface *line = TTF_RenderText_Blended(face, text, ink);
    if (line == nullptr)
        fail("TTF_RenderText_Blended", TTF_GetError());
    SDL_Rect at = {x, y, 0, 0};
    SDL_BlitSurface(line, nullptr, screen, &at);
    SDL_FreeSurface(line);
}

static void draw(void)
{
    SDL_Surface *screen = SDL_GetWindowSurface(window);
    SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 20, 24, 60));
    for (int i = 0; i < PICTURE_COUNT; ++i) {
        SDL_Rect at = {40 + i * 100, 40, pictures[i]->w * PICTURE_SCALE,
                       pictures[i]->h * PICTURE_SCALE};
        SDL_BlitScaled(pictures[i], nullptr, screen, &at);
    }
    draw_text(screen, font, "QUILLVEX IN THE BROWSER", 40, 180);
    char status[160];
    std::snprintf(status, sizeof status, "AUDIO %d HZ  MUSIC %s  PEAK %d", audio_rate,
                  Mix_PlayingMusic() ? "PLAYING" : "STOPPED", peak_sample);
    draw_text(screen, small_font, status, 40, 280);
    std::snprintf(status, sizeof status, "KEYS %s", keys[0] != '\0' ? keys : "NONE YET");
    draw_text(screen, small_font, status, 40, 330);
    SDL_UpdateWindowSurface(window);
}

static void note_key(SDL_Keycode key)
{
    const char *name = SDL_GetKeyName(key);
    size_t used = std::strlen(keys);
    if (used + std::strlen(name) + 2 >= sizeof keys)
        return;
    if (used > 0)
        keys[used++] = ',';
    std::strcpy(keys + used, name);
    // The names go into a comma-separated list in a title of space-separated fields.
    for (char *c = keys + used; *c != '\0'; ++c) {
        if (*c == ',' || *c == ' ')
            *c = '_';
    }
}

static void frame(void)
{
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_KEYDOWN && event.key.repeat == 0)
            note_key(event.key.keysym.sym);
    }
    draw();
    ++frames;
    char text[256];
    std::snprintf(text, sizeof text, "probe %d audio=%d music=%d mixed=%ld peak=%d keys=%s", frames,
                  audio_rate, Mix_PlayingMusic(), mixed_frames, peak_sample, keys);
    set_title(text);
}

static void set_up(void)
{
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO) != 0)
        fail("SDL_Init", SDL_GetError());
    window = SDL_CreateWindow("Quillvex", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                              SCREEN_W, SCREEN_H, 0);
    if (window == nullptr)
        fail("SDL_CreateWindow", SDL_GetError());
    SDL_Surface *screen = SDL_GetWindowSurface(window);
    if (screen == nullptr || screen->w != SCREEN_W || screen->h != SCREEN_H) {
        fail("SDL_GetWindowSurface", "no 640x480 surface");
    }
    if ((IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0)
        fail("IMG_Init", IMG_GetError());
    for (int i = 0; i < PICTURE_COUNT; ++i) {
        pictures[i] = IMG_Load(PICTURES[i]);
        if (pictures[i] == nullptr)
            fail(PICTURES[i], IMG_GetError());
    }
    if (TTF_Init() != 0)
        fail("TTF_Init", TTF_GetError());
    font = TTF_OpenFont("font.ttf", 48);
    small_font = TTF_OpenFont("font.ttf", 28);
    if (font == nullptr || small_font == nullptr)
        fail("font.ttf", TTF_GetError());
    if ((Mix_Init(MIX_INIT_MOD) & MIX_INIT_MOD) == 0)
        fail("Mix_Init", Mix_GetError());
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0)
        fail("Mix_OpenAudio", Mix_GetError());
    Uint16 format = 0;
    int channels = 0;
    Mix_QuerySpec(&audio_rate, &format, &channels);
    if (format != AUDIO_S16SYS || channels != 2)
        fail("Mix_QuerySpec", "not 16-bit stereo");
    Mix_SetPostMix(watch_mix, nullptr);
    music = Mix_LoadMUS("repbeat.it");
    if (music == nullptr)
        fail("repbeat.it", Mix_GetError());
    if (Mix_GetMusicType(music) != MUS_MOD)
        fail("repbeat.it", "not played as a module");
    if (Mix_PlayMusic(music, -1) != 0)
        fail("Mix_PlayMusic", Mix_GetError());
}

int main(void)
{
    set_up();
    emscripten_set_main_loop(frame, 0, 1);
    return 0;
}
