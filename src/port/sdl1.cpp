// SDL 1.2: the reference, what the handheld has.
#include "port/backend.h"

#include "SDL_mixer.h"
#include "port/video_driver.h"
#include "system/system.h"

const int SDL_BACKEND = 1;

// SDL 1.2's drivers on Linux and the handheld, in its own order, which it has no call to list;
// wayland and KMSDRM are SDL 2's, for SDL 1.2 run over SDL 2. Unknown names fail to start.
static const char *const VIDEO_DRIVERS[] = {"x11",   "dga",      "wayland", "KMSDRM",
                                            "fbcon", "directfb", "ggi",     "svgalib",
                                            "aalib", "caca",     "dummy"};

bool start_sdl()
{
    // SDL's crash handler (SIGQUIT, SIGSEGV, SIGBUS, SIGFPE) calls SDL_Quit inside the signal,
    // which waits forever on Xlib's lock when the signal lands in an X call; without it each
    // of those signals ends the game by its default.
    if (SDL_Init((SDL_INIT_EVERYTHING & ~SDL_INIT_VIDEO) | SDL_INIT_NOPARACHUTE) < 0 ||
        !start_video(VIDEO_DRIVERS, sizeof VIDEO_DRIVERS / sizeof *VIDEO_DRIVERS))
        return false;
    end_on_lost_display();
    // The game sets no SDL timers (its clock is SDL_GetTicks), and SDL 1.2's timer thread wakes
    // every millisecond for nothing: on a battery that is the largest cost of an idle screen.
    SDL_QuitSubSystem(SDL_INIT_TIMER);
    return true;
}

SDL_Surface *open_display(int width, int height, const char *caption)
{
    SDL_Surface *display = SDL_SetVideoMode(width, height, 0, SDL_FULLSCREEN | SDL_ANYFORMAT);
    if (!display)
        return nullptr;
    SDL_ShowCursor(0);
    SDL_WM_SetCaption(caption, nullptr);
    return display;
}

const char *display_caption()
{
    char *title = nullptr;
    SDL_WM_GetCaption(&title, nullptr);
    return title ? title : "";
}

void present_rects(SDL_Surface *display, int count, SDL_Rect *rects)
{
    SDL_UpdateRects(display, count, rects);
}

void present_all(SDL_Surface *display)
{
    SDL_UpdateRect(display, 0, 0, 0, 0);
}

// SDL 1.2's X11 driver repaints an uncovered window itself; a driver that cannot (SDL 1.2 over
// SDL 2, whose window surface comes and goes) asks for the whole screen again.
void toggle_full_screen()
{
}

bool focus_lost(const SDL_Event &)
{
    return false;
}

bool absorb_event(const SDL_Event &event)
{
    if (event.type != SDL_VIDEOEXPOSE)
        return false;
    SDL_Surface *display = SDL_GetVideoSurface();
    if (display)
        present_all(display);
    return true;
}

bool set_color_key(SDL_Surface *picture, Uint32 key)
{
    return SDL_SetColorKey(picture, SDL_SRCCOLORKEY | SDL_RLEACCEL, key) == 0;
}

SDL_Surface *to_display_format(SDL_Surface *picture)
{
    return SDL_DisplayFormat(picture);
}

SDL_Color opaque_color(Uint8 r, Uint8 g, Uint8 b)
{
    SDL_Color c;
    c.r = r;
    c.g = g;
    c.b = b;
    c.unused = 0;
    return c;
}

void set_palette(SDL_Surface *surface, const SDL_Palette *palette)
{
    SDL_SetColors(surface, palette->colors, 0, palette->ncolors);
}

int mixer_music_volume(int v)
{
    return v;
}

void set_music_volume(int v)
{
    Mix_VolumeMusic(mixer_music_volume(v));
}

bool have_audio_driver()
{
    char driver[32];
    return SDL_AudioDriverName(driver, sizeof driver) != nullptr;
}

bool queue_event(SDL_Event *event)
{
    return SDL_PushEvent(event) == 0;
}

void offer_file(const char *)
{
}

PadEvent pad_event(const SDL_Event &)
{
    return {PAD_NONE, 0, 0};
}
