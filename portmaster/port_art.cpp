// The port's pictures for PortMaster's menu, drawn by the game itself without a display: the
// screenshot is level 1's first frame as gfx_snapshot draws it, at the game's own 640x480;
// the cover is the same frame under the title banner.
//   port_art RUN_FOLDER SCREENSHOT.png COVER.png
#include <stdlib.h>
#include <unistd.h>

#include <png.h>

#include <cstdio>
#include <string>
#include <vector>

#include "gfx/display.h"
#include "gfx/text.h"
#include "pixels.h"
#include "snapshot_frame.h"

static const int ART_LEVEL = 1;

static World world;

// The screen as an 8-bit RGB PNG file.
static bool write_screen_png(const std::string &path)
{
    SDL_Surface *s = get_screen();
    FILE *file = fopen(path.c_str(), "wb");
    if (!file)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    std::vector<png_byte> row(static_cast<size_t>(s->w) * 3);
    bool ok = info && setjmp(png_jmpbuf(png)) == 0;
    if (ok) {
        png_init_io(png, file);
        png_set_IHDR(png, info, static_cast<png_uint_32>(s->w), static_cast<png_uint_32>(s->h), 8,
                     PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        SDL_LockSurface(s);
        for (int y = 0; y < s->h; ++y) {
            for (int x = 0; x < s->w; ++x) {
                SDL_Color c = surface_rgb(s, x, y);
                row[3 * static_cast<size_t>(x)] = c.r;
                row[3 * static_cast<size_t>(x) + 1] = c.g;
                row[3 * static_cast<size_t>(x) + 2] = c.b;
            }
            png_write_row(png, row.data());
        }
        SDL_UnlockSurface(s);
        png_write_end(png, nullptr);
    }
    png_destroy_write_struct(&png, &info);
    return fclose(file) == 0 && ok;
}

// A path that still names the file once the program has entered the run folder.
static std::string absolute(const char *path)
{
    char here[4096];
    if (path[0] == '/' || !getcwd(here, sizeof here))
        return path;
    return std::string(here) + "/" + path;
}

int main(int argc, char **argv)
{
    if (argc != 4) {
        fprintf(stderr, "usage: %s RUN_FOLDER SCREENSHOT.png COVER.png\n", argv[0]);
        return 2;
    }
    std::string screenshot = absolute(argv[2]), cover = absolute(argv[3]);
    // No display and no sound card on a build machine: SDL's stand-ins do.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (chdir(argv[1]) != 0) {
        fprintf(stderr, "port_art: no run folder %s\n", argv[1]);
        return 1;
    }
    init_video();
    init_fonts();
    draw_snapshot_frame(world, ART_LEVEL);
    copy_dirty_to_screen();
    if (!write_screen_png(screenshot))
        return 1;
    draw_banner("QUILLVEX", make_color(MESSAGE_COLOR));
    return write_screen_png(cover) ? 0 : 1;
}
