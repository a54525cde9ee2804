#include "screen_image.h"
#include "pixels.h"

#include <cstdio>
#include <cstdlib>

#include "SDL.h"
#include "SDL_ttf.h"
#include "support/process.h"

static uint32_t big_endian_word(const std::string &data, size_t at)
{
    return uint32_t(uint8_t(data[at])) << 24 | uint32_t(uint8_t(data[at + 1])) << 16 |
           uint32_t(uint8_t(data[at + 2])) << 8 | uint32_t(uint8_t(data[at + 3]));
}

static int channel(uint32_t pixel, uint32_t mask)
{
    if (mask == 0)
        return 0;
    int shift = 0;
    while (!((mask >> shift) & 1))
        ++shift;
    uint32_t top = mask >> shift;
    return static_cast<int>(((pixel & mask) >> shift) * 255 / top);
}

// A pixel of bytes bytes, in the dump's byte order (0 least significant byte first).
static uint32_t dump_pixel(const uint8_t *p, uint32_t bytes, uint32_t byte_order)
{
    uint32_t v = 0;
    for (uint32_t k = 0; k < bytes; ++k)
        v |= uint32_t(p[byte_order == 0 ? k : bytes - 1 - k]) << (8 * k);
    return v;
}

bool load_xwd(const std::string &path, ScreenImage &out)
{
    std::string data = read_file(path);
    if (data.size() < 100)
        return false;
    auto field = [&](int k) {
        return big_endian_word(data, 4 * k);
    };
    uint32_t header_size = field(0), format = field(2), width = field(4), height = field(5);
    uint32_t byte_order = field(7), bits_per_pixel = field(11), bytes_per_line = field(12);
    uint32_t red_mask = field(14), green_mask = field(15), blue_mask = field(16),
             colours = field(19);
    const uint32_t ZPIXMAP = 2;
    // xwd writes a 640x480 screen of depth 24 with 4 bytes a pixel, a larger one with 3.
    if (format != ZPIXMAP || (bits_per_pixel != 16 && bits_per_pixel != 24 && bits_per_pixel != 32))
        return false;
    // The colour map between the header and the pixels is skipped: xwd leaves a pad byte of
    // each entry unset, so it is not part of the picture.
    const uint32_t bytes = bits_per_pixel / 8;
    size_t start = header_size + colours * 12;
    if (data.size() < start + size_t(bytes_per_line) * height || bytes_per_line < width * bytes)
        return false;
    out.width = static_cast<int>(width);
    out.height = static_cast<int>(height);
    out.pixels.assign(width * height, Rgb8{0, 0, 0});
    const uint8_t *pixels = reinterpret_cast<const uint8_t *>(data.data()) + start;
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x) {
            uint32_t v = dump_pixel(pixels + y * bytes_per_line + bytes * x, bytes, byte_order);
            out.pixels[y * width + x] =
                Rgb8{channel(v, red_mask), channel(v, green_mask), channel(v, blue_mask)};
        }
    return true;
}

int pixels_differing(const ScreenImage &a, const ScreenImage &b)
{
    if (a.width != b.width || a.height != b.height || a.pixels.size() != b.pixels.size())
        return -1;
    int count = 0;
    for (size_t k = 0; k < a.pixels.size(); ++k)
        count += a.pixels[k].r != b.pixels[k].r || a.pixels[k].g != b.pixels[k].g ||
                 a.pixels[k].b != b.pixels[k].b;
    return count;
}

bool load_bmp(const std::string &path, ScreenImage &out)
{
    SDL_Surface *s = SDL_LoadBMP(path.c_str());
    if (!s)
        return false;
    out.width = s->w;
    out.height = s->h;
    out.pixels.assign(s->w * s->h, Rgb8{0, 0, 0});
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) {
            SDL_Color c = surface_rgb(s, x, y);
            out.pixels[y * s->w + x] = Rgb8{c.r, c.g, c.b};
        }
    SDL_FreeSurface(s);
    return true;
}

TextMask render_text(const std::string &font_path, int points, const std::string &text)
{
    TextMask mask;
    if (!TTF_WasInit() && TTF_Init() < 0)
        return mask;
    TTF_Font *font = TTF_OpenFont(font_path.c_str(), points);
    if (!font)
        return mask;
    SDL_Color white = {255, 255, 255, 0};
    SDL_Surface *s = TTF_RenderText_Blended(font, text.c_str(), white);
    TTF_CloseFont(font);
    if (!s)
        return mask;
    mask.width = s->w;
    mask.height = s->h;
    mask.coverage.assign(s->w * s->h, 0);
    SDL_LockSurface(s);
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) {
            Uint32 v = *reinterpret_cast<const Uint32 *>(static_cast<const Uint8 *>(s->pixels) +
                                                         y * s->pitch + 4 * x);
            Uint8 r, g, b, a;
            SDL_GetRGBA(v, s->format, &r, &g, &b, &a);
            mask.coverage[y * s->w + x] = a;
        }
    SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
    return mask;
}

static bool near(const Rgb8 &a, const Rgb8 &b, int tolerance)
{
    return abs(a.r - b.r) <= tolerance && abs(a.g - b.g) <= tolerance &&
           abs(a.b - b.b) <= tolerance;
}

int mismatches(const ScreenImage &image, int x0, int y0, int w, int h, const TextMask &text, int tx,
               int ty, Rgb8 ink, Rgb8 paper)
{
    const int ROUNDING = 3;
    int count = 0;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) {
            int a = 0;
            if (x >= tx && x < tx + text.width && y >= ty && y < ty + text.height)
                a = text.coverage[(y - ty) * text.width + (x - tx)];
            Rgb8 expected = {paper.r + (ink.r - paper.r) * a / 255,
                             paper.g + (ink.g - paper.g) * a / 255,
                             paper.b + (ink.b - paper.b) * a / 255};
            count += !near(image.at(x, y), expected, ROUNDING);
        }
    return count;
}

int ink_missing(const ScreenImage &image, const TextMask &text, int tx, int ty, Rgb8 ink)
{
    int count = 0;
    for (int y = 0; y < text.height; ++y)
        for (int x = 0; x < text.width; ++x)
            if (text.coverage[y * text.width + x] == 255)
                count += !near(image.at(tx + x, ty + y), ink, 3);
    return count;
}

int count_colour(const ScreenImage &image, int x0, int y0, int w, int h, Rgb8 c)
{
    int count = 0;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x)
            count += near(image.at(x, y), c, 3);
    return count;
}
