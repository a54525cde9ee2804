/*
 * Fetches the pixels of the game's window from the X server and copies them into a WindowPixels.
 * The display and window handles come from SDL, which must be running on its X11 driver.
 */
#include "window_readback.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "SDL.h"
#include "SDL_syswm.h"

// SDL 1.2 shares its X connection and asks for its lock; SDL 2 names the window, the first
// and only one the game opens.
static XImage *read_image(SDL_SysWMinfo &info, int width, int height)
{
    return XGetImage(info.info.x11.display, info.info.x11.window, 0, 0,
                     static_cast<unsigned>(width), static_cast<unsigned>(height), AllPlanes,
                     ZPixmap);
}

std::string read_window(int width, int height, WindowPixels &out)
{
    SDL_SysWMinfo info;
    // SDL reads this version to know the structure's layout, so it must be set before the query.
    SDL_VERSION(&info.version);
#if SDL_MAJOR_VERSION >= 2
    SDL_Window *window = SDL_GetWindowFromID(1);
    if (!window || !SDL_GetWindowWMInfo(window, &info))
        return "no window information";
    XImage *shown = read_image(info, width, height);
#else
    if (SDL_GetWMInfo(&info) != 1)
        return "no window information";
    info.info.x11.lock_func();
    XImage *shown = read_image(info, width, height);
    info.info.x11.unlock_func();
#endif
    if (!shown)
        return "the display could not be read";
    out.bits_per_pixel = shown->bits_per_pixel;
    out.pitch = shown->bytes_per_line;
    const uint8_t *data = reinterpret_cast<const uint8_t *>(shown->data);
    // Rows are copied whole, padding included, so readers must step by pitch. The copy comes
    // before XDestroyImage, which frees the data too.
    out.bytes.assign(data, data + static_cast<size_t>(shown->bytes_per_line) * height);
    XDestroyImage(shown);
    return "";
}
