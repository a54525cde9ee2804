#include "gfx_fixture.h"
#include "pixels.h"

#include <dlfcn.h>

#include <cstdlib>
#include <string>

#include "base/asset_files.h"
#include "gfx/display.h"
#include "gfx/text.h"
#include "process.h"
#include "gtest/gtest.h"

UpdateLog update_log;
int allocations;
bool counting_allocations;

// Allocations inside these calls are the library's. A blit, a fill and the display update are
// what the game asks of SDL every frame, and how SDL carries them out is not the game's doing:
// SDL 1.2's X11 driver allocates on its round trip to the server, SDL 1.2 over SDL 2 allocates
// in its blit. Calls that make something, a surface or a rendered text, stay counted, since
// making one per frame would be the game's own allocation.
static int library_depth;
struct InLibrary {
    InLibrary()
    {
        ++library_depth;
    }
    ~InLibrary()
    {
        --library_depth;
    }
    InLibrary(const InLibrary &) = delete;
    InLibrary &operator=(const InLibrary &) = delete;
};

template <typename Function>
static Function next_definition(const char *name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

#ifndef __SANITIZE_ADDRESS__
// Every allocation of the process passes through here on its way to glibc's allocator, which
// also frees what these return.
extern "C" void *__libc_malloc(size_t size);
extern "C" void *__libc_calloc(size_t n, size_t size);
extern "C" void *__libc_realloc(void *p, size_t size);

static void count_allocation()
{
    allocations += counting_allocations && library_depth == 0;
}

extern "C" void *malloc(size_t size)
{
    count_allocation();
    return __libc_malloc(size);
}

extern "C" void *calloc(size_t n, size_t size)
{
    count_allocation();
    return __libc_calloc(n, size);
}

extern "C" void *realloc(void *p, size_t size)
{
    count_allocation();
    return __libc_realloc(p, size);
}
#endif

void reset_update_log()
{
    update_log.last.clear();
    update_log.update_rects_calls = 0;
    update_log.update_rect_calls = 0;
    for (int &v : update_log.last_update_rect)
        v = -1;
}

// The display module's calls land here first, so the tests see exactly what each flush handed
// to the display; the real SDL function then does the work. SDL 1.2 updates rectangles of the
// screen; SDL 2 those of the window's surface.
static void log_update_rects(const SDL_Rect *rects, int numrects)
{
    update_log.last.assign(rects, rects + numrects);
    ++update_log.update_rects_calls;
}

static void log_update_whole(const int (&args)[4])
{
    ++update_log.update_rect_calls;
    for (int k = 0; k < 4; ++k)
        update_log.last_update_rect[k] = args[k];
}

#if SDL_MAJOR_VERSION >= 2
extern "C" int SDL_UpdateWindowSurfaceRects(SDL_Window *window, const SDL_Rect *rects, int numrects)
{
    InLibrary library;
    using Real = int (*)(SDL_Window *, const SDL_Rect *, int);
    static Real real = next_definition<Real>("SDL_UpdateWindowSurfaceRects");
    log_update_rects(rects, numrects);
    return real(window, rects, numrects);
}

extern "C" int SDL_UpdateWindowSurface(SDL_Window *window)
{
    InLibrary library;
    using Real = int (*)(SDL_Window *);
    static Real real = next_definition<Real>("SDL_UpdateWindowSurface");
    log_update_whole({0, 0, 0, 0});
    return real(window);
}

// SDL_BlitSurface is this function under another name.
extern "C" int SDL_UpperBlit(SDL_Surface *src, const SDL_Rect *srcrect, SDL_Surface *dst,
                             SDL_Rect *dstrect)
{
    InLibrary library;
    using Real = int (*)(SDL_Surface *, const SDL_Rect *, SDL_Surface *, SDL_Rect *);
    static Real real = next_definition<Real>("SDL_UpperBlit");
    return real(src, srcrect, dst, dstrect);
}

extern "C" int SDL_FillRect(SDL_Surface *dst, const SDL_Rect *dstrect, Uint32 color)
{
    InLibrary library;
    using Real = int (*)(SDL_Surface *, const SDL_Rect *, Uint32);
    static Real real = next_definition<Real>("SDL_FillRect");
    return real(dst, dstrect, color);
}
#else
extern "C" void SDL_UpdateRects(SDL_Surface *surface, int numrects, SDL_Rect *rects)
{
    InLibrary library;
    using Real = void (*)(SDL_Surface *, int, SDL_Rect *);
    static Real real = next_definition<Real>("SDL_UpdateRects");
    log_update_rects(rects, numrects);
    real(surface, numrects, rects);
}

// SDL_BlitSurface is this function under another name.
extern "C" int SDL_UpperBlit(SDL_Surface *src, SDL_Rect *srcrect, SDL_Surface *dst,
                             SDL_Rect *dstrect)
{
    InLibrary library;
    using Real = int (*)(SDL_Surface *, SDL_Rect *, SDL_Surface *, SDL_Rect *);
    static Real real = next_definition<Real>("SDL_UpperBlit");
    return real(src, srcrect, dst, dstrect);
}

extern "C" int SDL_FillRect(SDL_Surface *dst, SDL_Rect *dstrect, Uint32 color)
{
    InLibrary library;
    using Real = int (*)(SDL_Surface *, SDL_Rect *, Uint32);
    static Real real = next_definition<Real>("SDL_FillRect");
    return real(dst, dstrect, color);
}

extern "C" void SDL_UpdateRect(SDL_Surface *surface, Sint32 x, Sint32 y, Uint32 w, Uint32 h)
{
    InLibrary library;
    using Real = void (*)(SDL_Surface *, Sint32, Sint32, Uint32, Uint32);
    static Real real = next_definition<Real>("SDL_UpdateRect");
    log_update_whole({x, y, static_cast<int>(w), static_cast<int>(h)});
    UpdateLog before = update_log;
    real(surface, x, y, w, h);
    // SDL may route this through SDL_UpdateRects; that is not a flush of the game's list.
    update_log.last = before.last;
    update_log.update_rects_calls = before.update_rects_calls;
}
#endif

// Distinct colours per picture, so any one pixel tells which picture is showing. Floor and
// wall vary with position, so a picture drawn one pixel off is caught.
Pixel picture_pixel(int image, int u, int v)
{
    const Pixel key = {252, 252, 252, true};
    switch (image) {
    case IMAGE_FLOOR:
        return {8 * u, 64, 8 * v, false};
    case IMAGE_WALL:
        return {224, 8 * v, 8 * u, false};
    case IMAGE_ROBOT:
        return ((u / 4 + v / 4) % 2 == 0) ? Pixel{240, 0, 0, false} : key;
    case IMAGE_BALL: {
        int du = 2 * u - 23, dv = 2 * v - 23;
        return du * du + dv * dv <= 400 ? Pixel{240, 240, 0, false} : key;
    }
    case IMAGE_DISCUS_H:
        return (v >= 8 && v <= 15 && u >= 2 && u <= 21) ? Pixel{0, 240, 240, false} : key;
    case IMAGE_DISCUS_V:
        return (u >= 8 && u <= 15 && v >= 2 && v <= 21) ? Pixel{0, 0, 240, false} : key;
    }
    return key;
}

Pixel as_displayed(Pixel c)
{
    SDL_PixelFormat *f = get_screen()->format;
    Uint32 p =
        SDL_MapRGB(f, static_cast<Uint8>(c.r), static_cast<Uint8>(c.g), static_cast<Uint8>(c.b));
    Uint8 r, g, b;
    SDL_GetRGB(p, f, &r, &g, &b);
    return {r, g, b, false};
}

Pixel read_pixel(SDL_Surface *s, int x, int y)
{
    SDL_LockSurface(s);
    SDL_Color c = surface_rgb(s, x, y);
    SDL_UnlockSurface(s);
    return {c.r, c.g, c.b, false};
}

SDL_Surface *copy_surface(SDL_Surface *s)
{
    return SDL_ConvertSurface(s, s->format, SDL_SWSURFACE);
}

int count_differences(SDL_Surface *a, SDL_Surface *b)
{
    int n = 0;
    for (int y = 0; y < a->h; ++y) {
        for (int x = 0; x < a->w; ++x) {
            Pixel p = read_pixel(a, x, y), q = read_pixel(b, x, y);
            n += p.r != q.r || p.g != q.g || p.b != q.b;
        }
    }
    return n;
}

static void write_picture(const std::string &path, int image)
{
    SDL_Surface *s = SDL_CreateRGBSurface(SDL_SWSURFACE, 24, 24, 24, 0xff, 0xff00, 0xff0000, 0);
    Uint8 *pixels = static_cast<Uint8 *>(s->pixels);
    for (int v = 0; v < 24; ++v) {
        for (int u = 0; u < 24; ++u) {
            Pixel c = picture_pixel(image, u, v);
            Uint8 *p = pixels + v * s->pitch + 3 * u;
            p[0] = static_cast<Uint8>(c.r);
            p[1] = static_cast<Uint8>(c.g);
            p[2] = static_cast<Uint8>(c.b);
        }
    }
    // SDL_image knows a picture by its content, not its name: a BMP under the game's PNG name
    // is loaded exactly as the game loads its own.
    SDL_SaveBMP(s, path.c_str());
    SDL_FreeSurface(s);
}

// The test pictures under the game's names in folder.
static void write_pictures(const std::string &folder)
{
    for (int id = 0; id < IMAGE_COUNT; ++id)
        write_picture(folder + "/" + PICTURE_FILES[id], id);
}

int main(int argc, char **argv)
{
    // A death test runs this command line again; a cross build's runs through the emulator.
    std::vector<char *> line = command_line_through_emulator(argc, argv);
    int words = static_cast<int>(line.size()) - 1;
    ::testing::InitGoogleTest(&words, line.data());
    // A forked child would share the parent's X connection; a fresh process gets its own.
    // (Set the old way: Debian 11's googletest 1.10 has no GTEST_FLAG_SET.)
    ::testing::GTEST_FLAG(death_test_style) = "threadsafe";
    ::testing::AddGlobalTestEnvironment(
        new DisplayEnvironment({server_depth(requested_bits_per_pixel()),
                                QUILLVEX_RUN_DIR,
                                {asset_name(FONT_FILE)},
                                write_pictures,
                                true}));
    return RUN_ALL_TESTS();
}
