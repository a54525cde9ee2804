// Draws the first frame of a level the way an attempt starts it, with a discus in flight
// beside the ball and seven lives, and writes the display to a BMP file: for looking at the real
// pictures. Usage: gfx_snapshot RUN_FOLDER OUT.bmp LEVEL [DEPTH]
// An OUT ending in .raw gets the display's pixels instead, their colour bits only, a row after
// another without padding, after a line "WIDTH HEIGHT BYTES_PER_PIXEL": for comparing two
// builds pixel by pixel.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "display_fixture.h"
#include "gfx/display.h"
#include "gfx/text.h"
#include "pixels.h"
#include "snapshot_frame.h"

// The simulation this file draws.
static World world;

// Each pixel's colour bits, in the display's own order and size: the bytes of a 32-bit pixel
// also hold a fourth that is no colour, which neither SDL sets to anything in particular. (The
// values are compared, not SDL's red, green and blue: SDL 1.2 and SDL 2 widen a 16-bit pixel's
// channels to 8 bits each their own way.)
static bool write_raw(SDL_Surface *s, const char *path)
{
    FILE *file = fopen(path, "wb");
    if (!file)
        return false;
    const int bytes = s->format->BytesPerPixel;
    const Uint32 colour = s->format->Rmask | s->format->Gmask | s->format->Bmask;
    fprintf(file, "%d %d %d\n", s->w, s->h, bytes);
    SDL_LockSurface(s);
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) {
            Uint32 v = surface_pixel(s, x, y) & colour;
            for (int k = 0; k < bytes; ++k)
                fputc(static_cast<int>((v >> (8 * k)) & 0xff), file);
        }
    SDL_UnlockSurface(s);
    return fclose(file) == 0;
}

int main(int argc, char **argv)
{
    if (argc < 4) {
        fprintf(stderr, "usage: %s RUN_FOLDER OUT.bmp LEVEL [DEPTH]\n", argv[0]);
        return 2;
    }
    char here[4096];
    std::string out = argv[2];
    if (out[0] != '/' && getcwd(here, sizeof here))
        out = std::string(here) + "/" + out;
    int level = atoi(argv[3]);
    if (!use_private_display(argc > 4 ? atoi(argv[4]) : 16) || chdir(argv[1]) != 0) {
        fprintf(stderr, "no display or no run folder\n");
        return 1;
    }
    init_video();
    init_fonts();
    draw_snapshot_frame(world, level);
    if (out.size() > 4 && out.compare(out.size() - 4, 4, ".raw") == 0)
        return write_raw(get_screen(), out.c_str()) ? 0 : 1;
    return SDL_SaveBMP(get_screen(), out.c_str()) == 0 ? 0 : 1;
}
