// Preloaded into the game by quillvex-startup-time on the dummy video driver, where the screen
// surface is the display. After every display update it looks at what the update showed; the
// first one that shows the title banner ends the measurement: the probe writes the monotonic
// time to the pipe named by QUILLVEX_PROBE_FD and ends the game there. Updates before it (the
// black screen SDL shows inside SDL_SetVideoMode, the background flushed at start-up) show no
// banner and pass through. With QUILLVEX_PROBE_SHOT set, it saves that screen there too.
#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>

#include "SDL.h"
#include "banner.h"
#include "pixels.h"

// The colour bits of a pixel. SDL 2 under SDL 1.2's API leaves the alpha of blended text in
// the unused byte of a 32-bit screen; a palette index is all colour.
static uint32_t colour_bits(const SDL_PixelFormat *f)
{
    uint32_t mask = f->Rmask | f->Gmask | f->Bmask;
    return mask ? mask : ~0u;
}

// The game's screen in the middle of a display that may be larger: SDL 2 keeps the dummy
// driver's one mode, larger than the game's, and centres the game there.
static uint32_t screen_band_pixel(const void *source, int x, int y)
{
    const SDL_Surface *s = static_cast<const SDL_Surface *>(source);
    int left = (s->w - SCREEN_WIDTH) / 2, top = (s->h - SCREEN_HEIGHT) / 2;
    return surface_pixel(s, left + BANNER_BAND_X + x, top + BANNER_BAND_Y + y) &
           colour_bits(s->format);
}

static void stop_if_banner_shown(SDL_Surface *screen)
{
    if (!screen || screen->w < SCREEN_WIDTH || screen->h < SCREEN_HEIGHT)
        return;
    const Rgb c = MESSAGE_COLOR;
    Uint32 banner_value = SDL_MapRGB(screen->format, c.r, c.g, c.b) & colour_bits(screen->format);
    if (SDL_LockSurface(screen) != 0)
        return;
    bool shown = banner_shown(screen_band_pixel, screen, banner_value);
    SDL_UnlockSurface(screen);
    if (!shown)
        return;
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    // For the tests: the screen as it stood when the clock stopped.
    const char *shot = getenv("QUILLVEX_PROBE_SHOT");
    if (shot && SDL_SaveBMP(screen, shot) != 0)
        _exit(3);
    const char *fd = getenv("QUILLVEX_PROBE_FD");
    if (fd && write(atoi(fd), &now, sizeof now) != sizeof now)
        _exit(3);
    _exit(0);
}

template <typename F>
static F real_function(const char *name)
{
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

// SDL 1.2 updates the screen surface; SDL 2, the game's other backend, the window's surface.
#if SDL_MAJOR_VERSION >= 2
extern "C" int SDL_UpdateWindowSurfaceRects(SDL_Window *window, const SDL_Rect *rects, int count)
{
    using Real = int (*)(SDL_Window *, const SDL_Rect *, int);
    int result = real_function<Real>("SDL_UpdateWindowSurfaceRects")(window, rects, count);
    stop_if_banner_shown(SDL_GetWindowSurface(window));
    return result;
}

extern "C" int SDL_UpdateWindowSurface(SDL_Window *window)
{
    using Real = int (*)(SDL_Window *);
    int result = real_function<Real>("SDL_UpdateWindowSurface")(window);
    stop_if_banner_shown(SDL_GetWindowSurface(window));
    return result;
}
#else
extern "C" void SDL_UpdateRect(SDL_Surface *screen, Sint32 x, Sint32 y, Uint32 w, Uint32 h)
{
    using Real = void (*)(SDL_Surface *, Sint32, Sint32, Uint32, Uint32);
    real_function<Real>("SDL_UpdateRect")(screen, x, y, w, h);
    stop_if_banner_shown(screen);
}

extern "C" void SDL_UpdateRects(SDL_Surface *screen, int count, SDL_Rect *rects)
{
    using Real = void (*)(SDL_Surface *, int, SDL_Rect *);
    real_function<Real>("SDL_UpdateRects")(screen, count, rects);
    stop_if_banner_shown(screen);
}

extern "C" int SDL_Flip(SDL_Surface *screen)
{
    using Real = int (*)(SDL_Surface *);
    int result = real_function<Real>("SDL_Flip")(screen);
    stop_if_banner_shown(screen);
    return result;
}
#endif
