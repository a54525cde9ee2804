// The picture on screens of every size: where it lies, that whole multiples are copies, that
// smoothing stays within a pixel of each edge, that a shrunk picture keeps its light, and that
// a changed rectangle redraws all it changes.
#include "port/scale.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>

#include "gtest/gtest.h"

namespace {

const int W = 640, H = 480;

struct FreeSurface {
    void operator()(SDL_Surface *s) const
    {
        SDL_FreeSurface(s);
    }
};
using Surface = std::unique_ptr<SDL_Surface, FreeSurface>;

// A surface of the depth's usual desktop layout: 8 bits a palette, 16 RGB565, 32 XRGB8888.
Surface make_surface(int w, int h, int bits)
{
    Uint32 r = 0, g = 0, b = 0;
    if (bits == 16) {
        r = 0xF800;
        g = 0x07E0;
        b = 0x001F;
    } else if (bits == 32) {
        r = 0xFF0000;
        g = 0x00FF00;
        b = 0x0000FF;
    }
    return Surface(SDL_CreateRGBSurface(0, w, h, bits, r, g, b, 0));
}

Uint32 pixel_at(const SDL_Surface *s, int x, int y)
{
    const Uint8 *p =
        static_cast<const Uint8 *>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel;
    Uint32 v = 0;
    if (s->format->BytesPerPixel == 1)
        return *p;
    if (s->format->BytesPerPixel == 2) {
        Uint16 v16;
        memcpy(&v16, p, 2);
        return v16;
    }
    memcpy(&v, p, 4);
    return v;
}

void put_pixel(SDL_Surface *s, int x, int y, Uint32 v)
{
    Uint8 *p = static_cast<Uint8 *>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel;
    if (s->format->BytesPerPixel == 1)
        *p = static_cast<Uint8>(v);
    else if (s->format->BytesPerPixel == 2) {
        Uint16 v16 = static_cast<Uint16>(v);
        memcpy(p, &v16, 2);
    } else
        memcpy(p, &v, 4);
}

// Noise in every bit the format has: any tap taken from the wrong pixel shows.
Surface noise_picture(int bits, unsigned seed)
{
    Surface s = make_surface(W, H, bits);
    std::mt19937 random(seed);
    Uint32 mask = bits == 8 ? 0xFF : bits == 16 ? 0xFFFF : 0xFFFFFF;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            put_pixel(s.get(), x, y, random() & mask);
    return s;
}

SDL_Rect whole_picture()
{
    SDL_Rect r = {0, 0, static_cast<Uint16>(W), static_cast<Uint16>(H)};
    return r;
}

// The picture scaled onto a new black screen of sw x sh, all of it.
Surface scaled(const SDL_Surface *picture, int sw, int sh)
{
    Surface screen = make_surface(sw, sh, picture->format->BitsPerPixel);
    set_scaling(fit_picture(W, H, sw, sh), W, H);
    scale_rect(picture, screen.get(), whole_picture());
    return screen;
}

struct FitCase {
    int screen_w, screen_h;
    int x, y, w, h, whole;
};

// clang-format off
const FitCase FITS[] = {
    {480, 320, 27, 0, 426, 320, 0},        // a small handheld: the panels shrink, all there
    {640, 480, 0, 0, 640, 480, 1},
    {720, 720, 0, 90, 720, 540, 1},        // square: black above and below
    {1280, 720, 160, 0, 960, 720, 1},
    {1280, 800, 107, 0, 1066, 800, 1},
    {1280, 960, 0, 0, 1280, 960, 2},
    {1920, 1080, 240, 0, 1440, 1080, 2},
    {3840, 2160, 480, 0, 2880, 2160, 4},
    {20000, 15000, 5904, 4428, 8192, 6144, 12}, // beyond 8K: the 8K picture, centred
};
// clang-format on

TEST(Scale, ThePictureIsCentredAsLargeAsFitsWithItsShape)
{
    for (const FitCase &c : FITS) {
        Fit fit = fit_picture(W, H, c.screen_w, c.screen_h);
        SCOPED_TRACE(std::to_string(c.screen_w) + "x" + std::to_string(c.screen_h));
        EXPECT_EQ(fit.rect.x, c.x);
        EXPECT_EQ(fit.rect.y, c.y);
        EXPECT_EQ(fit.rect.w, c.w);
        EXPECT_EQ(fit.rect.h, c.h);
        EXPECT_EQ(fit.whole, c.whole);
        EXPECT_EQ(fit_is_one_to_one(fit, W, H), c.w == W && c.h == H);
    }
    EXPECT_EQ(largest_whole_multiple(W, H, 1920, 1080), 2);
    EXPECT_EQ(largest_whole_multiple(W, H, 1280, 720), 1);
    EXPECT_EQ(largest_whole_multiple(W, H, 1279, 960), 1);
    EXPECT_EQ(largest_whole_multiple(W, H, 480, 320), 0);
}

// Every screen pixel of an n x n block is its picture pixel, bit for bit, at every depth; the
// black around the picture is left as it was.
TEST(Scale, WholeMultiplesAreCopiesOfEachPixel)
{
    struct Case {
        int bits, screen_w, screen_h, n, x, y;
    };
    const Case cases[] = {{8, 1280, 960, 2, 0, 0},
                          {16, 1920, 1440, 3, 0, 0},
                          {32, 1280, 960, 2, 0, 0},
                          {32, 1400, 960, 2, 60, 0},
                          {16, 640, 600, 1, 0, 60}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.bits) + " bits at " + std::to_string(c.screen_w));
        Surface picture = noise_picture(c.bits, 5);
        Surface screen = scaled(picture.get(), c.screen_w, c.screen_h);
        int wrong = 0, painted_outside = 0;
        for (int y = 0; y < c.screen_h; ++y)
            for (int x = 0; x < c.screen_w; ++x) {
                int px = x - c.x, py = y - c.y;
                bool inside = px >= 0 && py >= 0 && px < W * c.n && py < H * c.n;
                Uint32 got = pixel_at(screen.get(), x, y);
                if (inside)
                    wrong += got != pixel_at(picture.get(), px / c.n, py / c.n);
                else
                    painted_outside += got != 0;
            }
        EXPECT_EQ(wrong, 0);
        EXPECT_EQ(painted_outside, 0);
    }
}

// Along a row of alternate black and white columns at a fractional scale, scaled by the whole
// multiple n below the fit and smoothed from there: a screen pixel whose centre lies half an
// n-times pixel or more from every edge between picture pixels is a copy of the pixel under
// it, one whose centre is near an edge is grey (blended, unlike nearest-neighbour's uneven
// pixels), and the rest blend only their edge's two pixels.
TEST(Scale, BetweenWholeMultiplesOnlyThePixelsAtEdgesAreSmoothed)
{
    const int sizes[][2] = {{1280, 720}, {1920, 1080}, {1280, 800}, {3840, 2160}, {720, 720}};
    for (const auto &size : sizes) {
        SCOPED_TRACE(std::to_string(size[0]) + "x" + std::to_string(size[1]));
        Surface picture = make_surface(W, H, 32);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                put_pixel(picture.get(), x, y, x % 2 ? 0xFFFFFF : 0);
        Fit fit = fit_picture(W, H, size[0], size[1]);
        Surface screen = scaled(picture.get(), size[0], size[1]);
        int fw = fit.rect.w, n = fit.whole, wrong = 0, copies = 0, greys = 0;
        for (int x = 0; x < fw; ++x) {
            Uint32 got = pixel_at(screen.get(), fit.rect.x + x, fit.rect.y + fit.rect.h / 2);
            // The centre and the nearest edge between picture pixels, in picture pixels times
            // 2 * fw to stay whole.
            int centre = (2 * x + 1) * W;
            int under = centre / (2 * fw);
            int edge = centre % (2 * fw) < fw ? under : under + 1;
            int distance = std::abs(centre - edge * 2 * fw);
            bool inner_edge = edge > 0 && edge < W;
            Uint32 own = under % 2 ? 0xFFFFFF : 0;
            Uint32 r = got >> 16, g = got >> 8 & 0xFF, b = got & 0xFF;
            if (!inner_edge || distance * n >= fw) {
                wrong += got != own;
                copies += got == own;
            } else if (distance * n * 8 < fw) {
                bool grey = r == g && g == b && r > 0 && r < 255;
                wrong += !grey;
                greys += grey;
            } else {
                wrong += r != g || g != b;
            }
        }
        EXPECT_EQ(wrong, 0);
        EXPECT_GT(greys, 10) << "no edge was smoothed";
        if (n >= 2) {
            EXPECT_GT(copies, fw / 4) << "too few copies";
        }
    }
}

// Below 1x each screen pixel averages what it covers: a flat picture stays flat to the bit,
// and one bright line keeps its light, spread over the pixels that cover it.
TEST(Scale, BelowOneToOneTheAreaAverageKeepsTheLight)
{
    Surface flat = make_surface(W, H, 32);
    SDL_FillRect(flat.get(), nullptr, 0x407FC0);
    Surface screen = scaled(flat.get(), 480, 320);
    Fit fit = fit_picture(W, H, 480, 320);
    int off = 0;
    for (int y = 0; y < fit.rect.h; ++y)
        for (int x = 0; x < fit.rect.w; ++x)
            off += pixel_at(screen.get(), fit.rect.x + x, y) != 0x407FC0;
    EXPECT_EQ(off, 0);

    for (int column : {0, 1, 2, 300, 639}) {
        Surface line = make_surface(W, H, 32);
        SDL_Rect r = {static_cast<Sint16>(column), 0, 1, static_cast<Uint16>(H)};
        SDL_FillRect(line.get(), &r, 0xFFFFFF);
        Surface small = scaled(line.get(), 480, 320);
        int light = 0;
        for (int x = 0; x < fit.rect.w; ++x)
            light += static_cast<int>(pixel_at(small.get(), fit.rect.x + x, 100) & 0xFF);
        // 255 spread at 426 / 640, within the rounding of three weights.
        EXPECT_NEAR(light, 255 * fit.rect.w / W, 3) << "column " << column;
    }
}

// A rectangle of the picture changed and redrawn alone leaves the screen as drawing the whole
// changed picture does, and the rectangle it returns holds every screen pixel that changed.
TEST(Scale, AChangedRectangleRedrawsEverythingItChanges)
{
    const int sizes[][2] = {{1280, 960}, {1920, 1080}, {1280, 720}, {480, 320}, {720, 720}};
    const SDL_Rect changes[] = {
        {0, 0, 24, 24}, {301, 177, 37, 5}, {616, 456, 24, 24}, {0, 0, 640, 480}, {639, 0, 1, 480}};
    for (const auto &size : sizes)
        for (const SDL_Rect &change : changes) {
            SCOPED_TRACE(std::to_string(size[0]) + "x" + std::to_string(size[1]) + " at " +
                         std::to_string(change.x) + "," + std::to_string(change.y));
            Surface before = noise_picture(16, 1);
            Surface after = noise_picture(16, 1);
            Surface fresh = noise_picture(16, 2);
            SDL_Rect r = change;
            SDL_BlitSurface(fresh.get(), &r, after.get(), &r);
            Surface screen = scaled(before.get(), size[0], size[1]);
            Surface expected = scaled(after.get(), size[0], size[1]);
            Surface old_screen = scaled(before.get(), size[0], size[1]);
            SDL_Rect drawn = scale_rect(after.get(), screen.get(), change);
            int wrong = 0, changed_outside = 0;
            for (int y = 0; y < size[1]; ++y)
                for (int x = 0; x < size[0]; ++x) {
                    Uint32 want = pixel_at(expected.get(), x, y);
                    wrong += pixel_at(screen.get(), x, y) != want;
                    bool in = x >= drawn.x && y >= drawn.y && x < drawn.x + drawn.w &&
                              y < drawn.y + drawn.h;
                    changed_outside += !in && pixel_at(old_screen.get(), x, y) != want;
                }
            EXPECT_EQ(wrong, 0);
            EXPECT_EQ(changed_outside, 0);
        }
}

// A screen smaller than the one the fit was made for is not drawn on past its edge.
TEST(Scale, AScreenTheFitWasNotMadeForIsLeftAlone)
{
    Surface picture = noise_picture(32, 3);
    set_scaling(fit_picture(W, H, 1920, 1080), W, H);
    Surface small = make_surface(W, H, 32);
    SDL_Rect drawn = scale_rect(picture.get(), small.get(), whole_picture());
    EXPECT_EQ(drawn.w, 0);
    EXPECT_EQ(pixel_at(small.get(), W - 1, H - 1), 0u);
}

} // namespace
