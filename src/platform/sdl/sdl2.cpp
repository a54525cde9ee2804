// SDL 2: the same game, presented through the window's own surface with no GPU involved.
#include "platform/sdl/backend.h"

const int SDL_BACKEND = 2;

static SDL_Window *window;
static SDL_Surface *display_surface;

bool start_sdl()
{
    // The game takes SIGINT and SIGTERM itself (platform/events.h); SDL 2 has no crash handler.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Without this SDL 2 opens an OpenGL context to decide how to back a window surface: a
    // dozen threads and a hundred megabytes for a picture it then copies with the CPU anyway.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // SDL 2 would end a drain of the queue at a marker of its own, leaving events queued after
    // the last pump for the next drain; SDL 1.2 drains until the queue is empty.
    SDL_SetHint(SDL_HINT_POLL_SENTINEL, "0");
    return SDL_Init(SDL_INIT_VIDEO | SDL_INIT_JOYSTICK | SDL_INIT_EVENTS) == 0;
}

// A browser page's canvas is the game's screen, the page around it scaling it; full screen
// there would size the canvas as the monitor, at the next key press.
#ifdef __EMSCRIPTEN__
static const Uint32 WINDOW_FLAGS = 0;
#else
static const Uint32 WINDOW_FLAGS = SDL_WINDOW_FULLSCREEN;
#endif

SDL_Surface *open_display(int width, int height, const char *caption)
{
    window = SDL_CreateWindow(caption, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width,
                              height, WINDOW_FLAGS);
    if (!window)
        return nullptr;
    display_surface = SDL_GetWindowSurface(window);
    if (!display_surface)
        return nullptr;
    SDL_ShowCursor(SDL_DISABLE);
    return display_surface;
}

const char *display_caption()
{
    return window ? SDL_GetWindowTitle(window) : "";
}

void present_rects(SDL_Surface *, int count, SDL_Rect *rects)
{
    SDL_UpdateWindowSurfaceRects(window, rects, count);
}

void present_all(SDL_Surface *)
{
    SDL_UpdateWindowSurface(window);
}

bool set_color_key(SDL_Surface *picture, Uint32 key)
{
    return SDL_SetColorKey(picture, SDL_TRUE, key) == 0 && SDL_SetSurfaceRLE(picture, 1) == 0;
}

SDL_Surface *to_display_format(SDL_Surface *picture)
{
    return SDL_ConvertSurface(picture, display_surface->format, 0);
}

SDL_Color opaque_color(Uint8 r, Uint8 g, Uint8 b)
{
    SDL_Color c;
    c.r = r;
    c.g = g;
    c.b = b;
    c.a = SDL_ALPHA_OPAQUE;
    return c;
}

void set_palette(SDL_Surface *surface, const SDL_Palette *palette)
{
    SDL_SetPaletteColors(surface->format->palette, palette->colors, 0, palette->ncolors);
}

bool have_audio_driver()
{
    return SDL_GetCurrentAudioDriver() != nullptr;
}

bool queue_event(SDL_Event *event)
{
    return SDL_PushEvent(event) == 1;
}

// A browser page offers the file as a download (web.cpp).
#ifndef __EMSCRIPTEN__
void offer_file(const char *)
{
}
#endif
