// The floor the game's figures are held against: the least an SDL program does to show a
// 640x480 picture and keep one 24x24 square moving on it every 16 ms, sleeping between frames.
// Its first frame is a mark in the banner's colour across the band the start-up timer reads, so
// that its exec to first frame is timed as the game's exec to title is. Escape or closing the
// window ends it.
#include <cstdio>

#include "SDL.h"
#include "banner.h"

static const int SQUARE = 24;
static const int FRAME_MS = 16;
// Two squares side by side: enough of the band for the timer.
static const int MARK_W = 2 * SQUARE;

#if SDL_VERSION_ATLEAST(2, 0, 0)
static SDL_Window *window;

// The window's surface is shown as the game shows it, without SDL's OpenGL texture between.
static SDL_Surface *open_screen()
{
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    window = SDL_CreateWindow("floor", 0, 0, SCREEN_WIDTH, SCREEN_HEIGHT, 0);
    return window ? SDL_GetWindowSurface(window) : nullptr;
}

static void show(SDL_Surface *, SDL_Rect *rects, int count)
{
    SDL_UpdateWindowSurfaceRects(window, rects, count);
}

static bool ends(const SDL_Event &e)
{
    return e.type == SDL_QUIT || (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_ESCAPE);
}
#else
static SDL_Surface *open_screen()
{
    return SDL_SetVideoMode(SCREEN_WIDTH, SCREEN_HEIGHT, 0, SDL_FULLSCREEN | SDL_ANYFORMAT);
}

static void show(SDL_Surface *screen, SDL_Rect *rects, int count)
{
    SDL_UpdateRects(screen, count, rects);
}

static bool ends(const SDL_Event &e)
{
    return e.type == SDL_QUIT || (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_ESCAPE);
}
#endif

static bool quit_asked()
{
    SDL_Event e;
    while (SDL_PollEvent(&e))
        if (ends(e))
            return true;
    return false;
}

int main(int, char **)
{
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        fprintf(stderr, "floor: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Surface *screen = open_screen();
    if (!screen) {
        fprintf(stderr, "floor: %s\n", SDL_GetError());
        return 1;
    }
    Uint32 mark = SDL_MapRGB(screen->format, MESSAGE_COLOR.r, MESSAGE_COLOR.g, MESSAGE_COLOR.b);
    Uint32 black = SDL_MapRGB(screen->format, 0, 0, 0);
    SDL_Rect square = {static_cast<Sint16>((SCREEN_WIDTH - MARK_W) / 2),
                       static_cast<Sint16>((SCREEN_HEIGHT - SQUARE) / 2), MARK_W, SQUARE};
    SDL_FillRect(screen, nullptr, black);
    SDL_FillRect(screen, &square, mark);
    SDL_Rect whole = {0, 0, SCREEN_WIDTH, SCREEN_HEIGHT};
    show(screen, &whole, 1);
    square.w = SQUARE;
    Uint32 next = SDL_GetTicks();
    while (!quit_asked()) {
        SDL_Rect before = square;
        SDL_FillRect(screen, &before, black);
        square.x = static_cast<Sint16>(FIELD_ORIGIN_X +
                                       (square.x + 1 - FIELD_ORIGIN_X) % (BANNER_BAND_W - SQUARE));
        SDL_FillRect(screen, &square, mark);
        SDL_Rect changed[2] = {before, square};
        show(screen, changed, 2);
        next += FRAME_MS;
        Uint32 now = SDL_GetTicks();
        if (static_cast<int>(next - now) > 0)
            SDL_Delay(next - now);
        else
            next = now;
    }
    SDL_Quit();
    return 0;
}
