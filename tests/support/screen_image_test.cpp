// The X screen dump reader, on small dumps laid out as xwd writes them: its header, the
// colour map whose entries end in a pad byte xwd never sets, then the rows of pixels.
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "process.h"
#include "screen_image.h"
#include "gtest/gtest.h"

namespace {

struct DumpFormat {
    const char *name;
    uint32_t bits_per_pixel;
    uint32_t byte_order; // 0: least significant byte first
    uint32_t red_mask, green_mask, blue_mask;
};

void PrintTo(const DumpFormat &f, std::ostream *os)
{
    *os << f.name;
}

const DumpFormat FORMATS[] = {
    {"Rgb565LsbFirst", 16, 0, 0xf800, 0x07e0, 0x001f},
    {"Rgb565MsbFirst", 16, 1, 0xf800, 0x07e0, 0x001f},
    {"Rgb888LsbFirst", 32, 0, 0xff0000, 0x00ff00, 0x0000ff},
    {"Rgb888MsbFirst", 32, 1, 0xff0000, 0x00ff00, 0x0000ff},
    // As xwd writes a screen larger than 640x480 at depth 24.
    {"Rgb888PackedLsbFirst", 24, 0, 0xff0000, 0x00ff00, 0x0000ff},
    {"Rgb888PackedMsbFirst", 24, 1, 0xff0000, 0x00ff00, 0x0000ff},
};

const int WIDTH = 3;
const int HEIGHT = 2;
// Colours both formats hold exactly: each channel full or empty.
const Rgb8 COLOURS[WIDTH * HEIGHT] = {{255, 0, 0},     {0, 255, 0}, {0, 0, 255},
                                      {255, 255, 255}, {0, 0, 0},   {255, 0, 255}};

void put_word(std::string &out, uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out += static_cast<char>((v >> shift) & 0xff);
}

uint32_t pack(const DumpFormat &f, const Rgb8 &c)
{
    auto scale = [](int v, uint32_t mask) {
        int shift = 0;
        while (!((mask >> shift) & 1))
            ++shift;
        return (static_cast<uint32_t>(v) * (mask >> shift) / 255) << shift;
    };
    return scale(c.r, f.red_mask) | scale(c.g, f.green_mask) | scale(c.b, f.blue_mask);
}

// A dump of COLOURS with two colour-map entries whose pad bytes hold pad, rows padded to
// four bytes more than the pixels need.
std::string make_dump(const DumpFormat &f, char pad)
{
    const uint32_t bytes = f.bits_per_pixel / 8;
    const uint32_t line = WIDTH * bytes + 4;
    const std::string name = "xwdump";
    const uint32_t colours = 2;
    std::string out;
    const uint32_t header[25] = {static_cast<uint32_t>(100 + name.size() + 1),
                                 7,
                                 2,
                                 f.bits_per_pixel == 16 ? 16u : 24u,
                                 WIDTH,
                                 HEIGHT,
                                 0,
                                 f.byte_order,
                                 32,
                                 f.byte_order,
                                 32,
                                 f.bits_per_pixel,
                                 line,
                                 4,
                                 f.red_mask,
                                 f.green_mask,
                                 f.blue_mask,
                                 8,
                                 colours,
                                 colours,
                                 WIDTH,
                                 HEIGHT,
                                 0,
                                 0,
                                 0};
    for (uint32_t word : header)
        put_word(out, word);
    out += name;
    out += '\0';
    for (uint32_t k = 0; k < colours; ++k) {
        put_word(out, k);
        out += std::string(6, '\x7f');
        out += '\x07'; // which of red, green and blue the entry sets
        out += pad;
    }
    for (int y = 0; y < HEIGHT; ++y) {
        for (int x = 0; x < WIDTH; ++x) {
            uint32_t v = pack(f, COLOURS[y * WIDTH + x]);
            for (uint32_t k = 0; k < bytes; ++k) {
                uint32_t shift = 8 * (f.byte_order == 0 ? k : bytes - 1 - k);
                out += static_cast<char>((v >> shift) & 0xff);
            }
        }
        out += std::string(line - WIDTH * bytes, '\x55');
    }
    return out;
}

class XwdDump : public testing::TestWithParam<DumpFormat> {
  protected:
    void SetUp() override
    {
        dir = make_temp_dir();
        ASSERT_FALSE(dir.empty());
    }
    void TearDown() override
    {
        remove_tree(dir);
    }
    ScreenImage load(const std::string &bytes)
    {
        std::string path = dir + "/screen.xwd";
        write_file(path, bytes);
        ScreenImage image;
        EXPECT_TRUE(load_xwd(path, image)) << GetParam().name;
        return image;
    }
    std::string dir;
};

TEST_P(XwdDump, GivesEachPixelItsColour)
{
    ScreenImage image = load(make_dump(GetParam(), 0));
    ASSERT_EQ(image.width, WIDTH);
    ASSERT_EQ(image.height, HEIGHT);
    for (int y = 0; y < HEIGHT; ++y)
        for (int x = 0; x < WIDTH; ++x) {
            const Rgb8 &want = COLOURS[y * WIDTH + x], &got = image.at(x, y);
            EXPECT_TRUE(got.r == want.r && got.g == want.g && got.b == want.b)
                << "at " << x << "," << y << ": " << got.r << " " << got.g << " " << got.b;
        }
}

// Two dumps of the same screen differ where xwd left its pad bytes unset: the same pixels.
TEST_P(XwdDump, OfTheSameScreenAreTheSamePixelsWhateverTheColourMapPadHolds)
{
    std::string one = make_dump(GetParam(), 0), two = make_dump(GetParam(), '\xa5');
    ASSERT_NE(one, two);
    EXPECT_EQ(pixels_differing(load(one), load(two)), 0);
}

INSTANTIATE_TEST_SUITE_P(Formats, XwdDump, testing::ValuesIn(FORMATS),
                         [](const testing::TestParamInfo<DumpFormat> &format) {
                             return std::string(format.param.name);
                         });

TEST(PixelsDiffering, CountsThePixelsOfAnotherColourAndTellsSizesApart)
{
    ScreenImage a;
    a.width = 2;
    a.height = 2;
    a.pixels.assign(4, Rgb8{1, 2, 3});
    ScreenImage b = a;
    EXPECT_EQ(pixels_differing(a, b), 0);
    b.pixels[1].g = 9;
    b.pixels[3].b = 0;
    EXPECT_EQ(pixels_differing(a, b), 2);
    ScreenImage wide = a;
    wide.width = 4;
    wide.height = 1;
    EXPECT_EQ(pixels_differing(a, wide), -1);
    EXPECT_EQ(pixels_differing(a, ScreenImage()), -1);
}

} // namespace
