#include "gfx/display.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "SDL_image.h"
#include "base/asset_files.h"
#include "base/fatal.h"
#include "base/random.h"

SDL_Surface *images[IMAGE_COUNT];
DirtyRects dirty_rects;

static SDL_Surface *screen;
static SDL_Surface *back_buffer;

static_assert(PICTURE_FILE_COUNT == IMAGE_COUNT, "one file per picture");
static const int IMAGE_KEYED[IMAGE_COUNT] = {0, 0, 1, 1, 1, 1};

// Screenshot names: eight random letters; redrawn on a clash so no file is ever replaced.
static const char SCREENSHOT_TEMPLATE[] = "xxxxxxxx.bmp";
static const int SCREENSHOT_LETTERS = 8;
static const int SCREENSHOT_NAME_TRIES = 16;

static const SDL_Rect WHOLE_SCREEN = {0, 0, SCREEN_WIDTH, SCREEN_HEIGHT};

static Uint32 background_pixel()
{
    return SDL_MapRGB(screen->format, BACKGROUND_COLOR.r, BACKGROUND_COLOR.g, BACKGROUND_COLOR.b);
}

// Loads a picture, keys COLOR_KEY if keyed, converts it to the display's format.
static SDL_Surface *load_image(const char *file_name, int keyed)
{
    SDL_Surface *loaded = IMG_Load(file_name);
    if (!loaded)
        fatal("Error loading image %s: %s", file_name, SDL_GetError());
    if (keyed) {
        Uint32 key = SDL_MapRGB(loaded->format, COLOR_KEY.r, COLOR_KEY.g, COLOR_KEY.b);
        if (SDL_SetColorKey(loaded, SDL_SRCCOLORKEY, key) < 0)
            fatal("Could not make an image transparent: %s", SDL_GetError());
    }
    SDL_Surface *converted = SDL_DisplayFormat(loaded);
    if (!converted)
        fatal("Could not convert image %s: %s", file_name, SDL_GetError());
    SDL_FreeSurface(loaded);
    return converted;
}

void init_video()
{
    if (SDL_Init(SDL_INIT_EVERYTHING) < 0)
        fatal("SDL error: %s", SDL_GetError());
    atexit(SDL_Quit);
    // The game sets no SDL timers (its clock is SDL_GetTicks), and SDL 1.2's timer thread wakes
    // every millisecond for nothing: on a battery that is the largest cost of an idle screen.
    SDL_QuitSubSystem(SDL_INIT_TIMER);
    screen = SDL_SetVideoMode(SCREEN_WIDTH, SCREEN_HEIGHT, 0, SDL_FULLSCREEN | SDL_ANYFORMAT);
    if (!screen)
        fatal("SDL error: %s", SDL_GetError());
    SDL_ShowCursor(0);
    const SDL_PixelFormat *f = screen->format;
    back_buffer = SDL_CreateRGBSurface(SDL_SWSURFACE, SCREEN_WIDTH, SCREEN_HEIGHT, f->BitsPerPixel,
                                       f->Rmask, f->Gmask, f->Bmask, f->Amask);
    if (!back_buffer)
        fatal("SDL error: %s", SDL_GetError());
    // A palettized display (the dummy driver's) hands the back buffer its own colours.
    if (f->palette)
        SDL_SetColors(back_buffer, f->palette->colors, 0, f->palette->ncolors);
    SDL_WM_SetCaption("Quillvex", nullptr);
    for (int id = 0; id < IMAGE_COUNT; ++id)
        images[id] = load_image(PICTURE_FILES[id], IMAGE_KEYED[id]);
}

void clear_back_buffer()
{
    SDL_FillRect(back_buffer, nullptr, background_pixel());
    dirty_rects.count = 1;
    dirty_rects.rects[0] = WHOLE_SCREEN;
}

void add_dirty_rect(const SDL_Rect &r)
{
    // A full list would overflow; the whole screen covers every pending entry and any to come
    // before the flush, so the display stays correct.
    if (dirty_rects.count >= MAX_DIRTY_RECTS) {
        dirty_rects.count = 1;
        dirty_rects.rects[0] = WHOLE_SCREEN;
        return;
    }
    dirty_rects.rects[dirty_rects.count++] = r;
}

SDL_Rect make_rect(int x, int y, int w, int h)
{
    SDL_Rect r;
    r.x = static_cast<Sint16>(x);
    r.y = static_cast<Sint16>(y);
    r.w = static_cast<Uint16>(w);
    r.h = static_cast<Uint16>(h);
    return r;
}

void fill_background_rect(int x, int y, int w, int h)
{
    SDL_Rect r = make_rect(x, y, w, h);
    SDL_FillRect(back_buffer, &r, background_pixel());
    add_dirty_rect(r);
}

void copy_dirty_to_screen()
{
    for (int k = 0; k < dirty_rects.count; ++k)
        SDL_BlitSurface(back_buffer, &dirty_rects.rects[k], screen, &dirty_rects.rects[k]);
}

void flush_dirty()
{
    copy_dirty_to_screen();
    SDL_UpdateRects(screen, dirty_rects.count, dirty_rects.rects);
    dirty_rects.count = 0;
}

void flush_full_screen()
{
    dirty_rects.count = 1;
    dirty_rects.rects[0] = WHOLE_SCREEN;
    flush_dirty();
}

static void draw_screenshot_name(char *name)
{
    for (int k = 0; k < SCREENSHOT_LETTERS; ++k)
        name[k] = static_cast<char>('a' + random_below(26));
}

void save_screenshot()
{
    char name[sizeof SCREENSHOT_TEMPLATE];
    for (int attempt = 0; attempt < SCREENSHOT_NAME_TRIES; ++attempt) {
        for (size_t k = 0; k < sizeof name; ++k)
            name[k] = SCREENSHOT_TEMPLATE[k];
        draw_screenshot_name(name);
        // Created exclusively: an existing file of that name is never touched.
        int fd = open(name, O_WRONLY | O_CREAT | O_EXCL, 0644);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return;
        }
        FILE *file = fdopen(fd, "wb");
        if (!file) {
            close(fd);
            remove(name);
            return;
        }
        // The stream leaves the file to us: SDL's own close drops the result of the final
        // flush, where a full disk shows. SDL's writer reports a failure as an error text, so
        // an old one is cleared first. A picture is kept whole or not at all.
        SDL_ClearError();
        SDL_RWops *out = SDL_RWFromFP(file, 0);
        int written = out && SDL_SaveBMP_RW(screen, out, 0) == 0;
        if (out)
            SDL_RWclose(out);
        if (fclose(file) != 0 || !written)
            remove(name);
        return;
    }
}

SDL_Surface *get_screen()
{
    return screen;
}

SDL_Surface *get_back_buffer()
{
    return back_buffer;
}
