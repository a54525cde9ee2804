// The display's back buffer, rectangle list, colour key and screenshots on real SDL surfaces,
// under a private X server at the desktop's 24-bit depth.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "SDL.h"
#include "SDL_image.h"
#include "base/asset_files.h"
#include "base/random.h"
#include "display_fixture.h"
#include "files.h"
#include "gfx/display.h"
#include "pixels.h"
#include "port/backend.h"
#include "process.h"
#include "sim/sim.h"

// The simulation this file draws, or whose random generator it draws from.
static World world;

namespace fs = std::filesystem;

// One X server and one SDL display for the whole program, SDL 1.2 being set up once per
// process: the game's pictures, at the desktop's depth.
static DisplaySetup display_setup()
{
    std::vector<std::string> files;
    for (const char *p : PICTURE_FILES)
        files.push_back(asset_name(p));
    return {24, QUILLVEX_RUN_DIR, files, nullptr, false};
}

// Returns the raw pixel value in the surface's own format, so two results can be compared only
// between surfaces of the same format, as the screen and the back buffer are. SDL wants a surface
// locked while its pixels are read directly.
static Uint32 pixel_at(SDL_Surface *s, int x, int y)
{
    SDL_LockSurface(s);
    Uint32 v = surface_pixel(s, x, y);
    SDL_UnlockSurface(s);
    return v;
}

// Decodes the pixel to red, green and blue, so surfaces of different formats can be compared, such
// as a picture loaded from its file and the back buffer.
static SDL_Color rgb_at(SDL_Surface *s, int x, int y)
{
    SDL_LockSurface(s);
    SDL_Color c = surface_rgb(s, x, y);
    SDL_UnlockSurface(s);
    return c;
}

// The match is exact, which works because the desktop's 24-bit depth keeps all eight bits of a
// channel. With five bits for red, a 10 would come back as 8 or so.
static bool is_color(SDL_Color c, Uint8 r, Uint8 g, Uint8 b)
{
    return c.r == r && c.g == g && c.b == b;
}

// Draws behind the display code's back: no rectangle is listed, so a test that wants the change
// copied must call add_dirty_rect itself.
static void fill(SDL_Surface *s, int x, int y, int w, int h, Uint8 r, Uint8 g, Uint8 b)
{
    SDL_Rect rect = {static_cast<Sint16>(x), static_cast<Sint16>(y), static_cast<Uint16>(w),
                     static_cast<Uint16>(h)};
    SDL_FillRect(s, &rect, SDL_MapRGB(s->format, r, g, b));
}

static bool same_rect(const SDL_Rect &r, int x, int y, int w, int h)
{
    return r.x == x && r.y == y && r.w == w && r.h == h;
}

// The fixture object is new for each test, but the surfaces and the rectangle list behind it
// belong to the whole program. What one test leaves there the next one finds, so the tests first
// bring them to a known state.
class Display : public ::testing::Test {
  protected:
    SDL_Surface *screen = get_screen();
    SDL_Surface *back = get_back_buffer();
};

TEST_F(Display, BackBufferMatchesTheScreenFormat)
{
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->w, SCREEN_WIDTH);
    EXPECT_EQ(back->h, SCREEN_HEIGHT);
    // Equal depth and masks are also what lets raw pixel values of the two surfaces be compared in
    // the full-list test below.
    EXPECT_EQ(back->format->BitsPerPixel, screen->format->BitsPerPixel);
    EXPECT_EQ(back->format->Rmask, screen->format->Rmask);
    EXPECT_EQ(back->format->Gmask, screen->format->Gmask);
    EXPECT_EQ(back->format->Bmask, screen->format->Bmask);
    for (int id = 0; id < IMAGE_COUNT; ++id) {
        SDL_Surface *p = picture(static_cast<ImageId>(id));
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->w, 24);
        EXPECT_EQ(p->format->BitsPerPixel, screen->format->BitsPerPixel);
    }
    EXPECT_STREQ(display_caption(), "Quillvex");
}

TEST_F(Display, ClearListsOnlyTheWholeScreenAndLeavesTheDisplayAlone)
{
    flush_full_screen();
    // A colour unlike the background, painted on the screen only: if the clear touched the
    // display, the pixel read before the flush would no longer be 10, 20, 30.
    fill(screen, 0, 0, SCREEN_WIDTH, SCREEN_HEIGHT, 10, 20, 30);
    // Two entries that the clear has to drop, since its own whole-screen entry covers them; the
    // count goes from 2 to 1.
    add_dirty_rect({5, 5, 10, 10});
    add_dirty_rect({50, 5, 10, 10});
    clear_back_buffer();
    ASSERT_EQ(dirty_rects().count, 1);
    EXPECT_TRUE(same_rect(dirty_rects().rects[0], 0, 0, SCREEN_WIDTH, SCREEN_HEIGHT));
    EXPECT_TRUE(is_color(rgb_at(back, 320, 240), 0, 255, 192));
    EXPECT_TRUE(is_color(rgb_at(screen, 320, 240), 10, 20, 30));
    flush_dirty();
    EXPECT_EQ(dirty_rects().count, 0);
    EXPECT_TRUE(is_color(rgb_at(screen, 320, 240), 0, 255, 192));
    EXPECT_TRUE(is_color(rgb_at(screen, 639, 479), 0, 255, 192));
}

TEST_F(Display, FlushCopiesExactlyTheListedRectangles)
{
    clear_back_buffer();
    flush_dirty();
    // The whole back buffer turns red but only 20 by 10 pixels get listed, so anything copied
    // beyond the list shows as red on the screen.
    fill(back, 0, 0, SCREEN_WIDTH, SCREEN_HEIGHT, 200, 0, 0);
    add_dirty_rect({100, 100, 20, 10});
    copy_dirty_to_screen();
    EXPECT_EQ(dirty_rects().count, 1) << "copying keeps the list";
    flush_dirty();
    EXPECT_EQ(dirty_rects().count, 0);
    EXPECT_TRUE(is_color(rgb_at(screen, 100, 100), 200, 0, 0));
    // The last pixel inside is 100 + 20 - 1 = 119 across and 100 + 10 - 1 = 109 down; columns from
    // 120 and rows from 110 must keep the background.
    EXPECT_TRUE(is_color(rgb_at(screen, 119, 109), 200, 0, 0));
    EXPECT_TRUE(is_color(rgb_at(screen, 120, 109), 0, 255, 192));
    EXPECT_TRUE(is_color(rgb_at(screen, 100, 110), 0, 255, 192));
    // An empty list copies nothing.
    flush_dirty();
    // The back buffer is still red here, so the background colour on the screen proves that
    // nothing was copied.
    EXPECT_TRUE(is_color(rgb_at(screen, 300, 300), 0, 255, 192));
    EXPECT_EQ(dirty_rects().count, 0);
}

struct FillCase {
    int x, y, w, h;
    int ex, ey, ew, eh; // the entry as listed: clipped to the back buffer
};

TEST_F(Display, BackgroundFillIsClippedToTheBackBuffer)
{
    const FillCase cases[] = {
        {548, 24, 92, 21, 548, 24, 92, 21},     // the right panel's clock strip
        {600, 460, 100, 100, 600, 460, 40, 20}, // past the right and bottom edges
    };
    for (const FillCase &c : cases) {
        fill(back, 0, 0, SCREEN_WIDTH, SCREEN_HEIGHT, 1, 2, 3);
        // Empties the list, so the single entry counted next can only come from the background
        // fill.
        flush_dirty();
        fill_background_rect(c.x, c.y, c.w, c.h);
        ASSERT_EQ(dirty_rects().count, 1);
        // In the second case 640 - 600 leaves a width of 40 and 480 - 460 a height of 20.
        EXPECT_TRUE(same_rect(dirty_rects().rects[0], c.ex, c.ey, c.ew, c.eh))
            << dirty_rects().rects[0].x << "," << dirty_rects().rects[0].y << " "
            << dirty_rects().rects[0].w << "x" << dirty_rects().rects[0].h;
        EXPECT_TRUE(is_color(rgb_at(back, c.ex, c.ey), 0, 255, 192));
        EXPECT_TRUE(is_color(rgb_at(back, c.ex + c.ew - 1, c.ey + c.eh - 1), 0, 255, 192));
        // The pixel just left of the entry keeps the test colour, so the fill did not start too
        // early.
        EXPECT_TRUE(is_color(rgb_at(back, c.ex - 1, c.ey), 1, 2, 3));
    }
    flush_dirty();
    // Wholly right of the 640-pixel edge: an entry is still listed, but with no area. Either side
    // may be the one that is zero.
    fill_background_rect(700, 10, 5, 5);
    ASSERT_EQ(dirty_rects().count, 1);
    EXPECT_TRUE(dirty_rects().rects[0].w == 0 || dirty_rects().rects[0].h == 0);
    flush_dirty();
}

TEST_F(Display, AFullListStillBringsEveryChangeToTheDisplay)
{
    clear_back_buffer();
    flush_dirty();
    // More small changes than the list can hold, spread over the whole screen.
    const int changes = MAX_DIRTY_RECTS + 100;
    for (int k = 0; k < changes; ++k) {
        // The remainders keep each 8 by 8 square wholly on the screen while scattering them: k =
        // 18 gives x = 666 % 632 = 34 and y = 954 % 472 = 10.
        int x = (k * 37) % (SCREEN_WIDTH - 8);
        int y = (k * 53) % (SCREEN_HEIGHT - 8);
        fill(back, x, y, 8, 8, static_cast<Uint8>(k), 100, 200);
        add_dirty_rect({static_cast<Sint16>(x), static_cast<Sint16>(y), 8, 8});
        // Checked after each addition, because the list must stay within its bounds at every
        // moment and not just at the end.
        ASSERT_LE(dirty_rects().count, MAX_DIRTY_RECTS);
    }
    flush_dirty();
    // A step of 3 still looks inside every 8-pixel square. The screen is compared with the back
    // buffer and not with the list, so the test does not care how a full list is handled.
    for (int y = 0; y < SCREEN_HEIGHT; y += 3)
        for (int x = 0; x < SCREEN_WIDTH; x += 3)
            ASSERT_EQ(pixel_at(screen, x, y), pixel_at(back, x, y)) << x << "," << y;
}

TEST_F(Display, FullScreenFlushWipesWhatWasDrawnStraightOntoTheScreen)
{
    clear_back_buffer();
    flush_dirty();
    // Drawn on the screen alone; the back buffer still holds the background there, and the small
    // entry listed next does not reach it. Only a copy of the whole screen can wipe it.
    fill(screen, 200, 200, 50, 50, 255, 0, 255);
    add_dirty_rect({0, 0, 4, 4});
    flush_full_screen();
    EXPECT_EQ(dirty_rects().count, 0);
    EXPECT_TRUE(is_color(rgb_at(screen, 220, 220), 0, 255, 192));
}

TEST_F(Display, KeyedPicturesShowWhatLiesBeneath)
{
    struct Picture {
        const char *file;
        ImageId id;
        bool keyed;
    };
    const Picture pictures[] = {{PICTURE_FILES[IMAGE_FLOOR], IMAGE_FLOOR, false},
                                {PICTURE_FILES[IMAGE_WALL], IMAGE_WALL, false},
                                {PICTURE_FILES[IMAGE_ROBOT], IMAGE_ROBOT, true},
                                {PICTURE_FILES[IMAGE_BALL], IMAGE_BALL, true},
                                {PICTURE_FILES[IMAGE_DISCUS_H], IMAGE_DISCUS_H, true},
                                {PICTURE_FILES[IMAGE_DISCUS_V], IMAGE_DISCUS_V, true}};
    for (const Picture &p : pictures) {
        // Loaded afresh without a colour key, so it gives the true colour of each pixel, the key
        // colour included.
        SDL_Surface *source = IMG_Load(p.file);
        ASSERT_NE(source, nullptr) << p.file;
        // Red beneath the picture makes a see-through pixel distinguishable from one that was
        // drawn.
        fill(back, 0, 0, 24, 24, 200, 0, 0);
        SDL_Rect at = {0, 0, 24, 24};
        SDL_BlitSurface(picture(p.id), nullptr, back, &at);
        int keyed_pixels = 0;
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 24; ++x) {
                SDL_Color want = rgb_at(source, x, y);
                SDL_Color got = rgb_at(back, x, y);
                if (is_color(want, 252, 252, 252)) {
                    ++keyed_pixels;
                    EXPECT_TRUE(is_color(got, 200, 0, 0)) << p.file << " " << x << "," << y;
                } else {
                    EXPECT_TRUE(is_color(got, want.r, want.g, want.b))
                        << p.file << " " << x << "," << y;
                }
            }
        // Guards the loop above against passing emptily: a keyed picture must hold at least one
        // pixel of the key colour, and an unkeyed one none.
        EXPECT_EQ(keyed_pixels > 0, p.keyed) << p.file;
        SDL_FreeSurface(source);
    }
}

static std::set<std::string> screenshots()
{
    return screenshots_in(".");
}

// Foretells the name save_screenshot will pick from this seed, by making the same eight draws. It
// uses up the shared generator, so the caller must seed it again before taking the screenshot.
static std::string name_drawn_after_seed(uint32_t seed)
{
    init_genrand(world.random, seed);
    std::string name;
    for (int k = 0; k < 8; ++k)
        name += static_cast<char>('a' + random_below(world.random, 26));
    return name + ".bmp";
}

TEST_F(Display, ScreenshotsGetNewRandomNamesAndNeverReplaceAFile)
{
    for (const std::string &old : screenshots())
        fs::remove(old);
    clear_back_buffer();
    flush_dirty();
    save_screenshot(world.random);
    save_screenshot(world.random);
    std::set<std::string> two = screenshots();
    ASSERT_EQ(two.size(), 2u);
    for (const std::string &name : two) {
        // Eight letters and the four characters of ".bmp".
        ASSERT_EQ(name.size(), 12u);
        for (int k = 0; k < 8; ++k)
            EXPECT_TRUE(name[k] >= 'a' && name[k] <= 'z') << name;
        SDL_Surface *shot = SDL_LoadBMP(name.c_str());
        ASSERT_NE(shot, nullptr) << name;
        EXPECT_EQ(shot->w, SCREEN_WIDTH);
        EXPECT_TRUE(is_color(rgb_at(shot, 10, 10), 0, 255, 192));
        SDL_FreeSurface(shot);
        fs::remove(name);
    }

    // A player's file that happens to carry the next name is left as it was.
    const std::string taken = name_drawn_after_seed(4242);
    write_file(taken, "precious");
    // The same seed again, so the first name drawn is the one already taken.
    init_genrand(world.random, 4242);
    save_screenshot(world.random);
    EXPECT_EQ(read_file(taken), "precious");
    std::set<std::string> after = screenshots();
    // The player's file and the new screenshot, which had to go under another name.
    EXPECT_EQ(after.size(), 2u);
    for (const std::string &name : after)
        fs::remove(name);
}

TEST_F(Display, ScreenshotInAFolderThatCannotBeWrittenIsSilentlySkipped)
{
    const std::string here = fs::current_path().string();
    const std::string gone = make_temp_dir();
    // The process moves into the folder before removing it, which leaves it with a current folder
    // where no file can be created.
    ASSERT_EQ(chdir(gone.c_str()), 0);
    ASSERT_EQ(rmdir(gone.c_str()), 0); // even root cannot create files in a removed folder
    init_genrand(world.random, 99);
    save_screenshot(world.random);
    // The next number from the generator shows how many draws the failed screenshot made; it is
    // compared below with the number that follows exactly eight draws.
    const int32_t next = random_below(world.random, 1000);
    // Going back comes before the remaining checks, as they and later tests work in the current
    // folder.
    ASSERT_EQ(chdir(here.c_str()), 0);
    // Only a name clash draws a new name: any other failure gives up after the first one.
    init_genrand(world.random, 99);
    for (int k = 0; k < 8; ++k)
        random_below(world.random, 26);
    EXPECT_EQ(next, random_below(world.random, 1000)) << "not exactly one name was drawn";
    // And the next screenshot, in a folder that can be written, is taken as usual.
    for (const std::string &old : screenshots())
        fs::remove(old);
    save_screenshot(world.random);
    std::set<std::string> one = screenshots();
    EXPECT_EQ(one.size(), 1u);
    for (const std::string &name : one)
        fs::remove(name);
}

// The environment has to be registered before RUN_ALL_TESTS, which sets it up ahead of the first
// test. GoogleTest takes ownership of the object, so it is not deleted here.
int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new DisplayEnvironment(display_setup()));
    return RUN_ALL_TESTS();
}
