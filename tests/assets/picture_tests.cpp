// The six pictures: their file format, their size, and the colour key that the game makes
// transparent in robot, ball and both discus pictures.

#include "asset_io.h"
#include "pixels.h"

#include "SDL.h"
#include "SDL_image.h"
#include "sim/sim.h"

#include <gtest/gtest.h>

#include <ostream>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

// The simulation this file draws, or whose random generator it draws from.
static World world;

namespace {

constexpr int PNG_COLOR_TYPE_RGB = 2;

struct Rgb {
    int r, g, b;
};

bool is_key(Rgb c)
{
    return c.r == 252 && c.g == 252 && c.b == 252;
}

int distance(Rgb a, Rgb b)
{
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

struct PictureCase {
    const char *file;
    bool keyed;
};

// Names the case in failure messages instead of a dump of its bytes.
void PrintTo(const PictureCase &c, std::ostream *os)
{
    *os << c.file;
}

// In the order of the game's picture list: floor and wall are opaque, the actors keyed.
const PictureCase PICTURES[] = {
    {asset_name(PICTURE_FILES[0]), false}, {asset_name(PICTURE_FILES[1]), false},
    {asset_name(PICTURE_FILES[2]), true},  {asset_name(PICTURE_FILES[3]), true},
    {asset_name(PICTURE_FILES[4]), true},  {asset_name(PICTURE_FILES[5]), true},
};

// A picture's pixels, row by row, read through SDL_image like the game reads them.
class Picture {
  public:
    explicit Picture(const char *file)
    {
        SDL_Surface *s = IMG_Load(asset_path(file).c_str());
        if (!s) {
            return;
        }
        width_ = s->w;
        height_ = s->h;
        SDL_LockSurface(s);
        for (int y = 0; y < s->h; ++y) {
            for (int x = 0; x < s->w; ++x) {
                pixels_.push_back(read_pixel(s, x, y));
            }
        }
        SDL_UnlockSurface(s);
        SDL_FreeSurface(s);
    }

    bool loaded() const
    {
        return !pixels_.empty();
    }
    int width() const
    {
        return width_;
    }
    int height() const
    {
        return height_;
    }
    Rgb at(int x, int y) const
    {
        return pixels_[static_cast<size_t>(x + width_ * y)];
    }

  private:
    static Rgb read_pixel(SDL_Surface *s, int x, int y)
    {
        SDL_Color c = surface_rgb(s, x, y);
        return {c.r, c.g, c.b};
    }

    int width_ = 0;
    int height_ = 0;
    std::vector<Rgb> pixels_;
};

// Key pixels connected to the picture's edge through other key pixels: what shows the
// maze around the actor. A key pixel that is not among them would punch a hole in the actor.
std::vector<bool> outer_key_region(const Picture &p)
{
    std::vector<bool> reached(CELL_SIZE * CELL_SIZE, false);
    std::vector<int> todo;
    for (int i = 0; i < CELL_SIZE; ++i) {
        const int edge[4][2] = {{i, 0}, {i, CELL_SIZE - 1}, {0, i}, {CELL_SIZE - 1, i}};
        for (const auto &e : edge) {
            todo.push_back(e[0] + CELL_SIZE * e[1]);
        }
    }
    while (!todo.empty()) {
        const int at = todo.back();
        todo.pop_back();
        const int x = at % CELL_SIZE;
        const int y = at / CELL_SIZE;
        if (reached[static_cast<size_t>(at)] || !is_key(p.at(x, y))) {
            continue;
        }
        reached[static_cast<size_t>(at)] = true;
        if (x > 0)
            todo.push_back(at - 1);
        if (x < CELL_SIZE - 1)
            todo.push_back(at + 1);
        if (y > 0)
            todo.push_back(at - CELL_SIZE);
        if (y < CELL_SIZE - 1)
            todo.push_back(at + CELL_SIZE);
    }
    return reached;
}

Rgb average_opaque(const Picture &p)
{
    long sum[3] = {0, 0, 0};
    long n = 0;
    for (int y = 0; y < CELL_SIZE; ++y) {
        for (int x = 0; x < CELL_SIZE; ++x) {
            const Rgb c = p.at(x, y);
            if (!is_key(c)) {
                sum[0] += c.r;
                sum[1] += c.g;
                sum[2] += c.b;
                ++n;
            }
        }
    }
    return n ? Rgb{static_cast<int>(sum[0] / n), static_cast<int>(sum[1] / n),
                   static_cast<int>(sum[2] / n)}
             : Rgb{0, 0, 0};
}

class PictureTest : public ::testing::TestWithParam<PictureCase> {
  protected:
    static void SetUpTestSuite()
    {
        use_dummy_sdl_drivers();
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    }
    static void TearDownTestSuite()
    {
        SDL_Quit();
    }
};

TEST_P(PictureTest, IsAnRgbPngWithoutAlpha)
{
    const std::vector<uint8_t> bytes = read_bytes(asset_path(GetParam().file));
    const uint8_t SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    ASSERT_GE(bytes.size(), 33u);
    EXPECT_TRUE(std::equal(SIGNATURE, SIGNATURE + 8, bytes.begin()));
    EXPECT_EQ(std::string(bytes.begin() + 12, bytes.begin() + 16), "IHDR");
    EXPECT_EQ(read_u32be(bytes, 16), static_cast<uint32_t>(CELL_SIZE));
    EXPECT_EQ(read_u32be(bytes, 20), static_cast<uint32_t>(CELL_SIZE));
    EXPECT_EQ(bytes[24], 8) << "bit depth";
    EXPECT_EQ(bytes[25], PNG_COLOR_TYPE_RGB) << "colour type";
}

TEST_P(PictureTest, LoadsAsOneCell)
{
    const Picture p(GetParam().file);
    ASSERT_TRUE(p.loaded()) << IMG_GetError();
    EXPECT_EQ(p.width(), CELL_SIZE);
    EXPECT_EQ(p.height(), CELL_SIZE);
}

TEST_P(PictureTest, KeyColourOnlyAroundTheActor)
{
    const Picture p(GetParam().file);
    ASSERT_TRUE(p.loaded());
    const std::vector<bool> outer = outer_key_region(p);
    int key_pixels = 0;
    for (int y = 0; y < CELL_SIZE; ++y) {
        for (int x = 0; x < CELL_SIZE; ++x) {
            if (!is_key(p.at(x, y))) {
                continue;
            }
            ++key_pixels;
            EXPECT_TRUE(outer[static_cast<size_t>(x + CELL_SIZE * y)])
                << "key colour inside the actor at " << x << "," << y;
        }
    }
    if (GetParam().keyed) {
        EXPECT_GT(key_pixels, CELL_SIZE * 4) << "too little shows through around the actor";
        EXPECT_LT(key_pixels, CELL_SIZE * CELL_SIZE * 4 / 5) << "the actor is barely there";
        for (int y = CELL_SIZE / 2 - 2; y < CELL_SIZE / 2 + 2; ++y) {
            for (int x = CELL_SIZE / 2 - 2; x < CELL_SIZE / 2 + 2; ++x) {
                EXPECT_FALSE(is_key(p.at(x, y)))
                    << "middle of the actor transparent at " << x << "," << y;
            }
        }
    } else {
        EXPECT_EQ(key_pixels, 0);
    }
}

// "discus-h.png" becomes the test name "discush".
std::string case_name(const ::testing::TestParamInfo<PictureCase> &info)
{
    std::string name;
    for (const char *c = info.param.file; *c && *c != '.'; ++c) {
        if (std::isalnum(static_cast<unsigned char>(*c))) {
            name += *c;
        }
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(All, PictureTest, ::testing::ValuesIn(PICTURES), case_name);

// Mean colour step between two neighbouring columns (or rows), the second taken from the
// next tile when it wraps: a seam shows up as a step larger than any inside the tile.
int column_step(const Picture &p, int x)
{
    int sum = 0;
    for (int y = 0; y < CELL_SIZE; ++y) {
        sum += distance(p.at(x, y), p.at((x + 1) % CELL_SIZE, y));
    }
    return sum / CELL_SIZE;
}

int row_step(const Picture &p, int y)
{
    int sum = 0;
    for (int x = 0; x < CELL_SIZE; ++x) {
        sum += distance(p.at(x, y), p.at(x, (y + 1) % CELL_SIZE));
    }
    return sum / CELL_SIZE;
}

class TilingTest : public PictureTest {};

TEST_P(TilingTest, RepeatsWithoutSeams)
{
    const Picture p(GetParam().file);
    ASSERT_TRUE(p.loaded());
    int inner_columns = 0;
    int inner_rows = 0;
    for (int i = 0; i < CELL_SIZE - 1; ++i) {
        inner_columns = std::max(inner_columns, column_step(p, i));
        inner_rows = std::max(inner_rows, row_step(p, i));
    }
    EXPECT_LE(column_step(p, CELL_SIZE - 1), inner_columns);
    EXPECT_LE(row_step(p, CELL_SIZE - 1), inner_rows);
}

INSTANTIATE_TEST_SUITE_P(Background, TilingTest, ::testing::Values(PICTURES[0], PICTURES[1]),
                         case_name);

// Each actor must stand out from both backgrounds and from the other actors.
TEST(PictureContrast, ActorsDifferFromBackgroundsAndEachOther)
{
    const int MIN_DISTANCE = 60;
    use_dummy_sdl_drivers();
    std::vector<Rgb> means;
    for (const PictureCase &c : PICTURES) {
        const Picture p(c.file);
        ASSERT_TRUE(p.loaded()) << c.file;
        means.push_back(average_opaque(p));
    }
    const size_t FIRST_ACTOR = 2;
    const size_t DISCUS_V = 5;
    for (size_t a = FIRST_ACTOR; a < means.size(); ++a) {
        for (size_t b = 0; b < a; ++b) {
            // The two discus pictures are the same disc turned, so alike by design.
            if (a == DISCUS_V && b == DISCUS_V - 1) {
                continue;
            }
            EXPECT_GE(distance(means[a], means[b]), MIN_DISTANCE)
                << PICTURES[a].file << " vs " << PICTURES[b].file;
        }
    }
}

} // namespace
