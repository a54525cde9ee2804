// SDL 2: the same game, presented through the window's own surface with no GPU involved.
#include "platform/sdl/backend.h"

#include "SDL_mixer.h"
#include "platform/sdl/system.h"
#include "platform/sdl/video_driver.h"

const int SDL_BACKEND = 2;

static SDL_Window *window;
// What the game draws on: the window's own surface, or, where full screen could not be had at
// the game's size (SDL 2 keeps the desktop's mode when it has none nearer), a surface of that
// size that presenting copies to the middle of the window, as SDL 1.2 centres its screen.
static SDL_Surface *display_surface;
static SDL_Surface *window_surface;
static int offset_x;
static int offset_y;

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
    if (SDL_Init(SDL_INIT_JOYSTICK | SDL_INIT_EVENTS) != 0)
        return false;
    static const char *drivers[32];
    int count = 0;
    while (count < SDL_GetNumVideoDrivers() && count < 32) {
        drivers[count] = SDL_GetVideoDriver(count);
        ++count;
    }
    if (!start_video(drivers, count))
        return false;
    end_on_lost_display();
    return true;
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
    window_surface = SDL_GetWindowSurface(window);
    if (!window_surface)
        return nullptr;
    display_surface = window_surface;
    if (window_surface->w != width || window_surface->h != height) {
        const SDL_PixelFormat *f = window_surface->format;
        display_surface = SDL_CreateRGBSurface(0, width, height, f->BitsPerPixel, f->Rmask,
                                               f->Gmask, f->Bmask, f->Amask);
        if (!display_surface)
            return nullptr;
        offset_x = (window_surface->w - width) / 2;
        offset_y = (window_surface->h - height) / 2;
        SDL_FillRect(window_surface, nullptr, SDL_MapRGB(f, 0, 0, 0));
        SDL_UpdateWindowSurface(window);
    }
    SDL_ShowCursor(SDL_DISABLE);
    return display_surface;
}

const char *display_caption()
{
    return window ? SDL_GetWindowTitle(window) : "";
}

// Copies a rectangle of the game's surface to the window's, where they differ; the
// rectangle on the window.
static SDL_Rect to_window(const SDL_Rect &r)
{
    SDL_Rect on_window = {r.x + offset_x, r.y + offset_y, r.w, r.h};
    SDL_BlitSurface(display_surface, &r, window_surface, &on_window);
    return on_window;
}

void present_rects(SDL_Surface *, int count, SDL_Rect *rects)
{
    if (display_surface == window_surface) {
        SDL_UpdateWindowSurfaceRects(window, rects, count);
        return;
    }
    static SDL_Rect moved[64];
    for (int first = 0; first < count; first += 64) {
        int n = count - first < 64 ? count - first : 64;
        for (int k = 0; k < n; ++k)
            moved[k] = to_window(rects[first + k]);
        SDL_UpdateWindowSurfaceRects(window, moved, n);
    }
}

void present_all(SDL_Surface *)
{
    if (display_surface != window_surface)
        to_window({0, 0, display_surface->w, display_surface->h});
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

// SDL2_mixer plays modules through libmodplug, louder than SDL 1.2's MikMod at the same
// setting and on a curve that bends at half its range. Measured on the game's module (RMS of a
// whole loop, alike in every band below 2 kHz): modplug sounds as MikMod at v when given r / 2,
// where r = v * MODPLUG_GAIN / 128 with its part above MIX_MAX_VOLUME scaled by 16 / 11.
static const int MODPLUG_GAIN = 166;
static const int MODPLUG_UPPER_SLOPE_NUM = 16;
static const int MODPLUG_UPPER_SLOPE_DEN = 11;

int mixer_music_volume(int v)
{
    int r = (MODPLUG_GAIN * v + 64) / 128;
    if (r > MIX_MAX_VOLUME)
        r = MIX_MAX_VOLUME +
            (r - MIX_MAX_VOLUME) * MODPLUG_UPPER_SLOPE_NUM / MODPLUG_UPPER_SLOPE_DEN;
    return (r + 1) / 2;
}

void set_music_volume(int v)
{
    Mix_VolumeMusic(mixer_music_volume(v));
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
