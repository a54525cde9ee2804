// SDL 2's screen: full screen on the display's own mode, or a window on the desktop, with the
// game's picture scaled into it (port/scale.h). The game draws on a surface of its own; a
// presenter shows it. Without a GPU, the window's own surface, onto which the CPU scales only
// the changed rectangles; with a renderer, a texture the renderer scales, for a display that
// has no window surface without one (the handhelds' KMSDRM) or a player who names a render
// driver (SDL_RENDER_DRIVER).
#include "port/sdl2_window.h"

#include <cstring>

#include "port/backend.h"
#ifdef __EMSCRIPTEN__
#include "port/browser.h"
#endif
#include "port/scale.h"

static SDL_Window *window;
// What the game draws on. The window's surface is freed and made anew by SDL whenever the
// window changes (a resize, another window taking the focus from a full-screen one), so it is
// fetched for every present and a new one is painted whole. The game's surface also keeps
// what was drawn straight onto the screen (the banners), for repainting.
static SDL_Surface *game_surface;
static bool repaint_due; // the screen may not show the whole picture
// Rectangles placed on a larger window's surface, updated a batch at a time.
static const int PLACED_BATCH = 64;

// Where the picture lies on the screen, made for a screen of fitted_w x fitted_h.
static Fit fit;
static int fitted_w, fitted_h;

// The renderer presenter's: null when the window's surface presents. picture is the game's
// picture as drawn; between two whole multiples the renderer copies it onto prescaled, of the
// lower one's size, and smooths from there.
static SDL_Renderer *renderer;
static SDL_Texture *picture;
static SDL_Texture *prescaled;

const char *display_caption()
{
    return window ? SDL_GetWindowTitle(window) : "";
}

// A browser page's canvas is the game's screen, the page around it scaling it.
#ifdef __EMSCRIPTEN__
static SDL_Window *create_window(int width, int height, const char *caption)
{
    return SDL_CreateWindow(caption, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width,
                            height, 0);
}
#else
// Without a window manager no window has the keyboard until one takes it, and older SDL 2
// (2.0.14) leaves it nowhere when the window changes: the game's window takes it as it opens
// and as it goes to or from full screen, as a window manager would give it. Where the window
// system refuses (Wayland), the player's click gives it.
static void take_the_keyboard(SDL_Window *w)
{
    SDL_SetWindowInputFocus(w);
}

// At the display's own size and place: a display with no window manager to make a window full
// screen shows it whole all the same. A window may shrink to half the picture's size.
static SDL_Window *create_window(int width, int height, const char *caption)
{
    SDL_Rect at;
    if (SDL_GetDisplayBounds(0, &at) != 0)
        at = {SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height};
    Uint32 flags = SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    SDL_Window *w = SDL_CreateWindow(caption, at.x, at.y, at.w, at.h, flags);
    if (!w)
        return nullptr;
    SDL_SetWindowMinimumSize(w, width / 2, height / 2);
    take_the_keyboard(w);
    return w;
}
#endif

// The renderer presenter's screen, in real pixels on a high-DPI display.
static void renderer_size(int &w, int &h)
{
    if (SDL_GetRendererOutputSize(renderer, &w, &h) != 0)
        SDL_GetWindowSize(window, &w, &h);
}

// A new fit for a screen of w x h. The renderer smooths between whole multiples from a
// prescaled copy (where it can draw on textures; else straight from the picture) and below 1x
// from the picture itself.
static void refit(int w, int h)
{
    if (w == fitted_w && h == fitted_h)
        return;
    fitted_w = w;
    fitted_h = h;
    int pw = game_surface->w, ph = game_surface->h;
    fit = fit_picture(pw, ph, w, h);
    if (!renderer) {
        set_scaling(fit, pw, ph);
        return;
    }
    if (prescaled)
        SDL_DestroyTexture(prescaled);
    prescaled = nullptr;
    bool between = fit.whole >= 1 && fit.rect.w != fit.whole * pw;
    SDL_SetTextureScaleMode(picture, fit.whole >= 1 ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    if (between && SDL_RenderTargetSupported(renderer))
        prescaled = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET,
                                      pw * fit.whole, ph * fit.whole);
    if (prescaled)
        SDL_SetTextureScaleMode(prescaled, SDL_ScaleModeLinear);
    else if (between)
        SDL_SetTextureScaleMode(picture, SDL_ScaleModeLinear);
}

// The renderer's whole frame, from the picture as uploaded.
static void draw_frame()
{
    int w, h;
    renderer_size(w, h);
    refit(w, h);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, SDL_ALPHA_OPAQUE);
    SDL_RenderClear(renderer);
    SDL_Rect to = {fit.rect.x, fit.rect.y, fit.rect.w, fit.rect.h};
    if (prescaled && SDL_SetRenderTarget(renderer, prescaled) == 0) {
        SDL_RenderCopy(renderer, picture, nullptr, nullptr);
        SDL_SetRenderTarget(renderer, nullptr);
        SDL_RenderCopy(renderer, prescaled, nullptr, &to);
    } else {
        SDL_RenderCopy(renderer, picture, nullptr, &to);
    }
    SDL_RenderPresent(renderer);
}

static void upload(const SDL_Rect &r)
{
    const Uint8 *from = static_cast<const Uint8 *>(game_surface->pixels) +
                        r.y * game_surface->pitch + r.x * game_surface->format->BytesPerPixel;
    SDL_UpdateTexture(picture, &r, from, game_surface->pitch);
}

// Copies a rectangle of the game's picture to the window's surface; the rectangle there.
static SDL_Rect copy_rect(SDL_Surface *shown, const SDL_Rect &r)
{
    if (!fit_is_one_to_one(fit, game_surface->w, game_surface->h))
        return scale_rect(game_surface, shown, r);
    SDL_Rect from = r;
    SDL_Rect to = {r.x + fit.rect.x, r.y + fit.rect.y, r.w, r.h};
    SDL_Rect placed = to;
    SDL_BlitSurface(game_surface, &from, shown, &to);
    return placed;
}

// The whole window: black around the game's picture.
static void repaint(SDL_Surface *shown)
{
    refit(shown->w, shown->h);
    if (shown->w != game_surface->w || shown->h != game_surface->h)
        SDL_FillRect(shown, nullptr, SDL_MapRGB(shown->format, 0, 0, 0));
    SDL_Rect all = {0, 0, game_surface->w, game_surface->h};
    copy_rect(shown, all);
    repaint_due = SDL_UpdateWindowSurface(window) != 0;
}

// A window surface freed since it was fetched refuses; the next present paints anew. The page
// draws only the rectangles on its canvas, once SDL has drawn it whole.
static void update_rects(SDL_Surface *shown, const SDL_Rect *rects, int count)
{
#ifdef __EMSCRIPTEN__
    if (put_rects_on_canvas(shown, rects, count))
        return;
#else
    (void)shown;
#endif
    if (SDL_UpdateWindowSurfaceRects(window, rects, count) != 0)
        repaint_due = true;
}

void present_rects(SDL_Surface *, int count, SDL_Rect *rects)
{
    if (renderer) {
        if (repaint_due) {
            present_all(game_surface);
            return;
        }
        for (int k = 0; k < count; ++k)
            upload(rects[k]);
        draw_frame();
        return;
    }
    SDL_Surface *shown = SDL_GetWindowSurface(window);
    if (!shown)
        return;
    if (repaint_due || shown->w != fitted_w || shown->h != fitted_h) {
        repaint(shown);
        return;
    }
    if (shown->w == game_surface->w && shown->h == game_surface->h) {
        for (int k = 0; k < count; ++k)
            copy_rect(shown, rects[k]);
        update_rects(shown, rects, count);
        return;
    }
    static SDL_Rect placed[PLACED_BATCH];
    for (int first = 0; first < count; first += PLACED_BATCH) {
        int n = count - first < PLACED_BATCH ? count - first : PLACED_BATCH;
        for (int k = 0; k < n; ++k)
            placed[k] = copy_rect(shown, rects[first + k]);
        update_rects(shown, placed, n);
    }
}

void present_all(SDL_Surface *)
{
    if (renderer) {
        SDL_Rect all = {0, 0, game_surface->w, game_surface->h};
        upload(all);
        repaint_due = false;
        draw_frame();
        return;
    }
    SDL_Surface *shown = SDL_GetWindowSurface(window);
    if (shown)
        repaint(shown);
}

// The game's surface in format, which has no alpha: pictures blit onto it as onto a screen.
static SDL_Surface *create_game_surface(int width, int height, Uint32 format)
{
    int bits;
    Uint32 r, g, b, a;
    if (!SDL_PixelFormatEnumToMasks(format, &bits, &r, &g, &b, &a))
        return nullptr;
    return SDL_CreateRGBSurface(0, width, height, bits, r, g, b, a);
}

// The window's format where a texture can take it as the game draws it (16 or 32 bits, no
// alpha), else 32-bit RGB.
static Uint32 texture_format()
{
    Uint32 f = SDL_GetWindowPixelFormat(window);
    bool plain = SDL_BYTESPERPIXEL(f) == 2 || SDL_BYTESPERPIXEL(f) == 4;
    if (f == SDL_PIXELFORMAT_UNKNOWN || SDL_ISPIXELFORMAT_INDEXED(f) ||
        SDL_ISPIXELFORMAT_ALPHA(f) || !plain)
        return SDL_PIXELFORMAT_RGB888;
    return f;
}

static bool open_renderer(int width, int height)
{
    renderer = SDL_CreateRenderer(window, -1, 0);
    if (!renderer)
        return false;
    Uint32 format = texture_format();
    picture = SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_STREAMING, width, height);
    if (!picture) {
        format = SDL_PIXELFORMAT_RGB888;
        picture = SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_STREAMING, width, height);
    }
    if (!picture)
        return false;
    game_surface = create_game_surface(width, height, format);
    return game_surface != nullptr;
}

// A player who names a render driver wants the renderer; on the page the canvas is the screen.
#ifdef __EMSCRIPTEN__
static bool renderer_asked_for()
{
    return false;
}
#else
// SDL's software renderer smooths a scaled picture from SDL 2.0.16 on; before, it only
// repeats pixels, and the window's surface, which the CPU scales sharply, is the better one.
// Asked of the SDL the game runs on: a handheld's firmware has its own.
static bool software_renderer_smooths()
{
    SDL_version v;
    SDL_GetVersion(&v);
    return SDL_VERSIONNUM(v.major, v.minor, v.patch) >= SDL_VERSIONNUM(2, 0, 16);
}

static bool renderer_asked_for()
{
    const char *driver = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    if (!driver || !*driver)
        return false;
    return strcmp(driver, "software") != 0 || software_renderer_smooths();
}
#endif

SDL_Surface *open_display(int width, int height, const char *caption)
{
    window = create_window(width, height, caption);
    if (!window)
        return nullptr;
    SDL_Surface *shown = renderer_asked_for() ? nullptr : SDL_GetWindowSurface(window);
    if (shown) {
        game_surface = create_game_surface(width, height, shown->format->format);
        if (!game_surface)
            return nullptr;
    } else if (!open_renderer(width, height)) {
        return nullptr;
    }
    SDL_ShowCursor(SDL_DISABLE);
    present_all(game_surface);
    return game_surface;
}

SDL_Surface *to_display_format(SDL_Surface *p)
{
    return SDL_ConvertSurface(p, game_surface->format, 0);
}

#ifdef __EMSCRIPTEN__
void toggle_full_screen()
{
}
#else
// Full screen is the display's own mode; the window opens at the largest whole multiple of
// the picture the desktop has room for, in the middle. The size is set before the window goes
// full screen, for a display with no window manager to size it.
void toggle_full_screen()
{
    if (!window)
        return;
    int display = SDL_GetWindowDisplayIndex(window);
    display = display < 0 ? 0 : display;
    SDL_Rect room;
    if (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) {
        SDL_SetWindowFullscreen(window, 0);
        if (SDL_GetDisplayUsableBounds(display, &room) != 0)
            SDL_GetDisplayBounds(display, &room);
        int pw = game_surface->w, ph = game_surface->h;
        int n = largest_whole_multiple(pw, ph, room.w, room.h);
        Fit f = fit_picture(pw, ph, room.w, room.h);
        SDL_SetWindowSize(window, n ? n * pw : f.rect.w, n ? n * ph : f.rect.h);
        SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED_DISPLAY(display),
                              SDL_WINDOWPOS_CENTERED_DISPLAY(display));
    } else if (SDL_GetDisplayBounds(display, &room) == 0) {
        SDL_SetWindowPosition(window, room.x, room.y);
        SDL_SetWindowSize(window, room.w, room.h);
        SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
    }
    take_the_keyboard(window);
    repaint_due = true;
}
#endif

// A focus lost and given back within the events already queued took the player nowhere: SDL
// 2.0.14 does that to the window itself as it goes to or from full screen without a window
// manager. SDL lets go of every key as the focus goes and presses again those still held as
// it comes back: those key-downs, right after the focus is back, are no presses (an arrow held
// through it is let go until pressed again).
static bool focus_blip;
static bool keys_catching_up;

static bool focus_comes_back()
{
    static const int LOOK_AHEAD = 64;
    static SDL_Event queued[LOOK_AHEAD];
    int n = SDL_PeepEvents(queued, LOOK_AHEAD, SDL_PEEKEVENT, SDL_WINDOWEVENT, SDL_WINDOWEVENT);
    for (int k = 0; k < n; ++k) {
        if (queued[k].window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
            return true;
    }
    return false;
}

bool absorb_window_event(const SDL_Event &event)
{
    if (event.type == SDL_KEYDOWN)
        return keys_catching_up;
    keys_catching_up = false;
    if (event.type == SDL_RENDER_TARGETS_RESET || event.type == SDL_RENDER_DEVICE_RESET) {
        present_all(game_surface);
        return true;
    }
    if (event.type != SDL_WINDOWEVENT)
        return false;
    switch (event.window.event) {
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_RESIZED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        present_all(game_surface);
        return true;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        if (!focus_lost(event))
            return true;
        focus_blip = focus_comes_back();
        return focus_blip;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        keys_catching_up = focus_blip;
        focus_blip = false;
        return true;
    default:
        return true;
    }
}

// The page pauses as the desktop does when it loses the focus and stays in view (another
// window, a notification): the page sends that focus lost itself (page_lost_focus). SDL's own,
// at every blur, comes too as the page goes into the background, whose time is its host's, off
// the clock: the page plays on when it comes back.
bool focus_lost(const SDL_Event &event)
{
    bool lost = event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_FOCUS_LOST;
#ifdef __EMSCRIPTEN__
    return lost && event.window.data1 == PAGE_FOCUS_LOST;
#else
    return lost;
#endif
}
