#include "pixels.h"

#include <cstring>

Uint32 surface_pixel(const SDL_Surface *s, int x, int y)
{
    const int bytes = s->format->BytesPerPixel;
    const Uint8 *p = static_cast<const Uint8 *>(s->pixels) + y * s->pitch + x * bytes;
    switch (bytes) {
    case 1:
        return *p;
    case 2: {
        Uint16 v;
        memcpy(&v, p, sizeof v);
        return v;
    }
    case 3:
        // Stored byte by byte in memory order, which SDL reads as the machine's byte order.
        return SDL_BYTEORDER == SDL_LIL_ENDIAN ? p[0] | p[1] << 8 | p[2] << 16
                                               : p[2] | p[1] << 8 | p[0] << 16;
    default: {
        Uint32 v;
        memcpy(&v, p, sizeof v);
        return v;
    }
    }
}

SDL_Color surface_rgb(const SDL_Surface *s, int x, int y)
{
    SDL_Color c = {0, 0, 0, 0};
    SDL_GetRGB(surface_pixel(s, x, y), s->format, &c.r, &c.g, &c.b);
    return c;
}
