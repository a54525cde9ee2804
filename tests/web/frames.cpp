// Plays a fixed script of key presses through the game's own loop of screens, on a clock that
// moves 16 ms a tick, with the robots' generator seeded, and prints a checksum of every frame
// the display shows: the same lines from the desktop's SDL 2 build and from the page's mean
// the same pixels.
//   web_frames RUN_FOLDER      (desktop: on a private X server at 24 bits, 32 per pixel)
// In the browser the page runs it with its files in the program's own folder.
#include <unistd.h>

#include <cstdio>

#include "SDL.h"
#include "base/random.h"
#include "flow/game.h"
#include "flow/pacer.h"
#include "gfx/display.h"
#include "gfx/text.h"

#ifndef __EMSCRIPTEN__
#include "display_fixture.h"
#endif

static const uint32_t SEED = 7;
static const int TICKS = 900;
// The tick whose frame is also printed whole, a row a line, to locate any difference.
static const int DUMP_TICK = 300;

// One key press or release at a tick of the script.
struct ScriptKey {
    int tick;
    bool down;
    SDL_Keycode key;
};
// Start level 1, steer, pause and resume, quit to the title, start again and play on.
static const ScriptKey SCRIPT[] = {
    {5, true, SDLK_RETURN},   {6, false, SDLK_RETURN},   {20, true, SDLK_DOWN},
    {45, false, SDLK_DOWN},   {45, true, SDLK_RIGHT},    {70, false, SDLK_RIGHT},
    {120, true, SDLK_SPACE},  {121, false, SDLK_SPACE},  {160, true, SDLK_SPACE},
    {161, false, SDLK_SPACE}, {220, true, SDLK_UP},      {240, false, SDLK_UP},
    {400, true, SDLK_ESCAPE}, {401, false, SDLK_ESCAPE}, {420, true, SDLK_SPACE},
    {421, false, SDLK_SPACE}, {500, true, SDLK_LEFT},    {530, false, SDLK_LEFT},
};

static Game game;
static uint32_t now_ms;

static uint32_t scripted_now()
{
    return now_ms;
}

static void no_sleep(uint32_t)
{
}

static void push_key(const ScriptKey &k)
{
    SDL_Event e = {};
    e.type = k.down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = k.down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = k.key;
    SDL_PushEvent(&e);
}

// The panels' lines of text (the level and the clock), where SDL_ttf's anti-aliased edges may
// differ between builds of the libraries.
static bool in_panel_text(int x, int y)
{
    return y >= 24 && y < 52 && (x < FIELD_ORIGIN_X || x >= RIGHT_PANEL_X);
}

// FNV-1a over each pixel's red, green and blue, row after row: independent of the layout of
// the display's 32 bits, which differs between the desktop and the page. Of the whole screen,
// and of everything but the panels' text.
struct Checksums {
    uint32_t whole, outside_text;
};

static Checksums checksum(SDL_Surface *s)
{
    Checksums h = {2166136261u, 2166136261u};
    SDL_LockSurface(s);
    for (int y = 0; y < s->h; ++y) {
        const Uint32 *row =
            reinterpret_cast<const Uint32 *>(static_cast<const Uint8 *>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x) {
            Uint8 c[3];
            SDL_GetRGB(row[x], s->format, &c[0], &c[1], &c[2]);
            for (Uint8 v : c) {
                h.whole = (h.whole ^ v) * 16777619u;
                if (!in_panel_text(x, y))
                    h.outside_text = (h.outside_text ^ v) * 16777619u;
            }
        }
    }
    SDL_UnlockSurface(s);
    return h;
}

static const char *SCREEN_NAMES[] = {"title", "play", "pause", "result"};

static void dump(SDL_Surface *s)
{
    SDL_LockSurface(s);
    for (int y = 0; y < s->h; ++y) {
        const Uint32 *row =
            reinterpret_cast<const Uint32 *>(static_cast<const Uint8 *>(s->pixels) + y * s->pitch);
        printf("row %d ", y);
        for (int x = 0; x < s->w; ++x) {
            Uint8 r, g, b;
            SDL_GetRGB(row[x], s->format, &r, &g, &b);
            printf("%02x%02x%02x", r, g, b);
        }
        printf("\n");
    }
    SDL_UnlockSurface(s);
}

static int play()
{
    init_video();
    init_fonts();
    clear_back_buffer();
    flush_dirty();
    SDL_Surface *screen = get_screen();
    printf("frames: %d bits per pixel\n", screen->format->BitsPerPixel);
    clock_now = scripted_now;
    clock_sleep = no_sleep;
    init_genrand(game.world.random, SEED);
    start_game(game);
    size_t next = 0;
    uint32_t last = 0;
    int frames = 0;
    for (int tick = 0; tick < TICKS; ++tick) {
        for (; next < sizeof SCRIPT / sizeof SCRIPT[0] && SCRIPT[next].tick == tick; ++next)
            push_key(SCRIPT[next]);
        // Every step until one that waits: as the loop runs them within one tick.
        StepResult r;
        do
            r = game_step(game);
        while (r == STEP_AGAIN);
        if (r == STEP_EXIT || r == STEP_LEAVE)
            break;
        if (tick == DUMP_TICK)
            dump(screen);
        Checksums h = checksum(screen);
        if (h.whole != last || tick == TICKS - 1) {
            printf("frame %d tick %d %s %08x %08x\n", frames++, tick, SCREEN_NAMES[game.screen],
                   h.outside_text, h.whole);
            last = h.whole;
        }
        now_ms += TICK_MS;
    }
    printf("frames: done, %d distinct frames\n", frames);
    fflush(stdout);
    return 0;
}

#ifdef __EMSCRIPTEN__
int main()
{
    return play();
}
#else
int main(int argc, char **argv)
{
    if (argc != 2 || chdir(argv[1]) != 0) {
        fprintf(stderr, "usage: %s RUN_FOLDER\n", argv[0]);
        return 2;
    }
    if (!use_private_display(24))
        return 1;
    int status = play();
    SDL_Quit();
    return status;
}
#endif
