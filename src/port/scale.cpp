#include "port/scale.h"

#include <cstring>

// Each screen pixel is a weighted sum of at most this many picture pixels along each axis:
// the area filter reaches down to a third of the picture's size, below which each screen
// pixel takes the nearest picture pixel.
static const int MAX_TAPS = 4;
// The weights along one axis add up to this.
static const int WEIGHT_ONE = 256;

// The picture pixels one screen pixel takes along an axis, and how much of each.
struct Taps {
    int first;
    int count;
    int weight[MAX_TAPS];
};

// One axis of the scaling: the taps of every screen pixel, and for every picture pixel the
// screen pixels that take it, [begin, end), so a changed rectangle knows what it touches.
struct Axis {
    int picture;
    int screen;
    Taps taps[MAX_SCALED_SIZE];
    int begin[MAX_PICTURE_SIZE];
    int end[MAX_PICTURE_SIZE];
};

static Axis columns, rows;
static Fit scaling;

static int clamp(int v, int low, int high)
{
    return v < low ? low : v > high ? high : v;
}

Fit fit_picture(int w, int h, int screen_w, int screen_h)
{
    int sw = screen_w < MAX_SCALED_SIZE ? screen_w : MAX_SCALED_SIZE;
    int sh = screen_h < MAX_SCALED_SIZE ? screen_h : MAX_SCALED_SIZE;
    Fit fit;
    // Wider than the picture: the height decides; else the width.
    if (sw * h >= sh * w) {
        fit.rect.h = static_cast<Uint16>(sh);
        fit.rect.w = static_cast<Uint16>(sh * w / h);
    } else {
        fit.rect.w = static_cast<Uint16>(sw);
        fit.rect.h = static_cast<Uint16>(sw * h / w);
    }
    fit.rect.x = static_cast<Sint16>((screen_w - fit.rect.w) / 2);
    fit.rect.y = static_cast<Sint16>((screen_h - fit.rect.h) / 2);
    fit.whole = fit.rect.w / w < fit.rect.h / h ? fit.rect.w / w : fit.rect.h / h;
    return fit;
}

int largest_whole_multiple(int w, int h, int screen_w, int screen_h)
{
    int across = screen_w / w, down = screen_h / h;
    return across < down ? across : down;
}

bool fit_is_one_to_one(const Fit &fit, int w, int h)
{
    return fit.rect.w == w && fit.rect.h == h;
}

// One tap: the screen pixel is a copy.
static Taps copy_of(int source)
{
    Taps t = {source, 1, {WEIGHT_ONE, 0, 0, 0}};
    return t;
}

// Scaled up by the whole multiple n below the fit, then the rest smoothed: the screen pixel's
// centre, in the n-times picture less half a pixel, falls between two of its pixels and blends
// them by distance. Inside one picture pixel both are that pixel and it is a copy.
static Taps sharp_taps(int x, int picture, int screen, int n)
{
    int big = picture * n;
    int num = (2 * x + 1) * big - screen; // the position in the n-times picture, times 2 * screen
    int den = 2 * screen;
    int j = num >= 0 ? num / den : -((-num + den - 1) / den);
    int frac = num - j * den;
    int a = clamp(j, 0, big - 1) / n, b = clamp(j + 1, 0, big - 1) / n;
    int weight_b = (frac * WEIGHT_ONE + den / 2) / den;
    if (a == b || weight_b == 0)
        return copy_of(a);
    if (weight_b == WEIGHT_ONE)
        return copy_of(b);
    Taps t = {a, 2, {WEIGHT_ONE - weight_b, weight_b, 0, 0}};
    return t;
}

// Below 1x: the screen pixel covers [x * picture, (x + 1) * picture) in units where a picture
// pixel is screen wide, and takes each picture pixel by how much of it lies inside. Rounding
// leaves the weights a little off their sum, which the largest absorbs.
static Taps area_taps(int x, int picture, int screen)
{
    int from = x * picture, to = (x + 1) * picture;
    int first = from / screen, last = (to - 1) / screen;
    if (last - first + 1 > MAX_TAPS)
        return copy_of((2 * x + 1) * picture / (2 * screen));
    Taps t = {first, last - first + 1, {0, 0, 0, 0}};
    int sum = 0, largest = 0;
    for (int k = 0; k < t.count; ++k) {
        int lo = (first + k) * screen, hi = lo + screen;
        int inside = (hi < to ? hi : to) - (lo > from ? lo : from);
        t.weight[k] = (inside * WEIGHT_ONE + picture / 2) / picture;
        sum += t.weight[k];
        if (t.weight[k] > t.weight[largest])
            largest = k;
    }
    t.weight[largest] += WEIGHT_ONE - sum;
    return t;
}

static void set_axis(Axis &axis, int picture, int screen, int whole)
{
    axis.picture = picture;
    axis.screen = screen;
    for (int i = 0; i < picture; ++i) {
        axis.begin[i] = screen;
        axis.end[i] = 0;
    }
    for (int x = 0; x < screen; ++x) {
        Taps t = whole >= 1 ? sharp_taps(x, picture, screen, whole) : area_taps(x, picture, screen);
        axis.taps[x] = t;
        for (int k = 0; k < t.count; ++k) {
            int i = t.first + k;
            if (x < axis.begin[i])
                axis.begin[i] = x;
            axis.end[i] = x + 1;
        }
    }
}

void set_scaling(const Fit &fit, int w, int h)
{
    scaling = fit;
    set_axis(columns, w, fit.rect.w, fit.whole);
    set_axis(rows, h, fit.rect.h, fit.whole);
}

// The screen pixels [begin, end) along an axis that take any of the picture's [from, to).
static void touched(const Axis &axis, int from, int to, int &begin, int &end)
{
    begin = axis.screen;
    end = 0;
    for (int i = from; i < to; ++i) {
        if (axis.begin[i] < begin)
            begin = axis.begin[i];
        if (axis.end[i] > end)
            end = axis.end[i];
    }
}

static Uint32 read_pixel(const Uint8 *p, int bytes)
{
    Uint32 v = 0;
    switch (bytes) {
    case 1:
        return *p;
    case 2: {
        Uint16 v16;
        memcpy(&v16, p, 2);
        return v16;
    }
    case 3:
        return SDL_BYTEORDER == SDL_LIL_ENDIAN ? p[0] | p[1] << 8 | p[2] << 16
                                               : p[2] | p[1] << 8 | p[0] << 16;
    default:
        memcpy(&v, p, 4);
        return v;
    }
}

static void write_pixel(Uint8 *p, int bytes, Uint32 v)
{
    switch (bytes) {
    case 1:
        *p = static_cast<Uint8>(v);
        break;
    case 2: {
        Uint16 v16 = static_cast<Uint16>(v);
        memcpy(p, &v16, 2);
        break;
    }
    case 3:
        for (int k = 0; k < 3; ++k)
            p[SDL_BYTEORDER == SDL_LIL_ENDIAN ? k : 2 - k] = static_cast<Uint8>(v >> (8 * k));
        break;
    default:
        memcpy(p, &v, 4);
        break;
    }
}

static const Uint8 *picture_pixel(const SDL_Surface *picture, int x, int y)
{
    const Uint8 *row = static_cast<const Uint8 *>(picture->pixels) + y * picture->pitch;
    return row + x * picture->format->BytesPerPixel;
}

// The weighted sum of the taps, channel by channel in the format's own bits. A palette's
// indices do not blend: the tap that weighs most is taken.
static Uint32 blend(const SDL_Surface *picture, const Taps &tx, const Taps &ty)
{
    const SDL_PixelFormat *f = picture->format;
    int bytes = f->BytesPerPixel;
    if (bytes == 1) {
        int bx = 0, by = 0;
        for (int k = 1; k < tx.count; ++k)
            bx = tx.weight[k] > tx.weight[bx] ? k : bx;
        for (int k = 1; k < ty.count; ++k)
            by = ty.weight[k] > ty.weight[by] ? k : by;
        return read_pixel(picture_pixel(picture, tx.first + bx, ty.first + by), 1);
    }
    Uint32 r = 0, g = 0, b = 0;
    for (int j = 0; j < ty.count; ++j)
        for (int k = 0; k < tx.count; ++k) {
            Uint32 w = static_cast<Uint32>(ty.weight[j] * tx.weight[k]);
            Uint32 p = read_pixel(picture_pixel(picture, tx.first + k, ty.first + j), bytes);
            r += ((p & f->Rmask) >> f->Rshift) * w;
            g += ((p & f->Gmask) >> f->Gshift) * w;
            b += ((p & f->Bmask) >> f->Bshift) * w;
        }
    const Uint32 half = WEIGHT_ONE * WEIGHT_ONE / 2, shift = 16;
    static_assert(WEIGHT_ONE * WEIGHT_ONE == 1 << 16, "the weights' product is 16 bits");
    return ((r + half) >> shift) << f->Rshift | ((g + half) >> shift) << f->Gshift |
           ((b + half) >> shift) << f->Bshift | f->Amask;
}

static void draw_row(const SDL_Surface *picture, Uint8 *out, int bytes, int begin, int end,
                     const Taps &ty)
{
    for (int x = begin; x < end; ++x, out += bytes) {
        const Taps &tx = columns.taps[x];
        if (tx.count == 1 && ty.count == 1)
            memcpy(out, picture_pixel(picture, tx.first, ty.first), bytes);
        else
            write_pixel(out, bytes, blend(picture, tx, ty));
    }
}

SDL_Rect scale_rect(const SDL_Surface *picture, SDL_Surface *screen, const SDL_Rect &r)
{
    int x0 = clamp(r.x, 0, columns.picture), x1 = clamp(r.x + r.w, 0, columns.picture);
    int y0 = clamp(r.y, 0, rows.picture), y1 = clamp(r.y + r.h, 0, rows.picture);
    int bx, ex, by, ey;
    touched(columns, x0, x1, bx, ex);
    touched(rows, y0, y1, by, ey);
    SDL_Rect drawn = {0, 0, 0, 0};
    // Nothing to draw, or a screen the fit was not made for.
    if (bx >= ex || by >= ey || scaling.rect.x + ex > screen->w || scaling.rect.y + ey > screen->h)
        return drawn;
    int bytes = screen->format->BytesPerPixel;
    bool lock = SDL_MUSTLOCK(screen);
    if (lock && SDL_LockSurface(screen) != 0)
        return drawn;
    for (int y = by; y < ey; ++y) {
        Uint8 *out = static_cast<Uint8 *>(screen->pixels) + (scaling.rect.y + y) * screen->pitch +
                     (scaling.rect.x + bx) * bytes;
        draw_row(picture, out, bytes, bx, ex, rows.taps[y]);
    }
    if (lock)
        SDL_UnlockSurface(screen);
    drawn.x = static_cast<Sint16>(scaling.rect.x + bx);
    drawn.y = static_cast<Sint16>(scaling.rect.y + by);
    drawn.w = static_cast<Uint16>(ex - bx);
    drawn.h = static_cast<Uint16>(ey - by);
    return drawn;
}
