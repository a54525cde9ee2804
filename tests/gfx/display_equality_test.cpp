// The display, frame by frame over scripted attempts on crowded levels, against a
// straightforward reference drawing: the game's pictures loaded plainly (colour key only),
// every dirty cell and live actor blitted whole on a back buffer of its own, and every listed
// rectangle copied to a screen of its own, one by one. Whatever the game does to draw less or
// copy less must leave the display exactly as this reference has it. Runs at 16 and 32 bits
// per pixel on a private X server with the game's own pictures and font.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "SDL.h"
#include "SDL_image.h"
#include "base/asset_files.h"
#include "base/random.h"
#include "display_fixture.h"
#include "gfx/display.h"
#include "gfx/render.h"
#include "gfx/text.h"
#include "level_numbers.h"
#include "port/backend.h"
#include "process.h"
#include "sim/sim.h"
#include "window_readback.h"
#include "gtest/gtest.h"

// The simulation this file draws, or whose random generator it draws from.
static World world;

namespace {

const int KEYED[IMAGE_COUNT] = {0, 0, 1, 1, 1, 1};

SDL_Rect rect(int x, int y, int w, int h)
{
    return {static_cast<Sint16>(x), static_cast<Sint16>(y), static_cast<Uint16>(w),
            static_cast<Uint16>(h)};
}

// The reference: its own back buffer, screen and pictures, and its own list of rectangles.
struct Reference {
    SDL_Surface *back = nullptr;
    SDL_Surface *screen = nullptr;
    SDL_Surface *pictures[IMAGE_COUNT] = {};
    std::vector<SDL_Rect> listed;
};
Reference ref;

SDL_Surface *surface_like_screen()
{
    const SDL_PixelFormat *f = get_screen()->format;
    SDL_Surface *s = SDL_CreateRGBSurface(SDL_SWSURFACE, SCREEN_WIDTH, SCREEN_HEIGHT,
                                          f->BitsPerPixel, f->Rmask, f->Gmask, f->Bmask, f->Amask);
    EXPECT_NE(s, nullptr);
    return s;
}

void set_up_reference()
{
    ref.back = surface_like_screen();
    ref.screen = surface_like_screen();
    for (int id = 0; id < IMAGE_COUNT; ++id) {
        SDL_Surface *loaded = IMG_Load(PICTURE_FILES[id]);
        ASSERT_NE(loaded, nullptr) << PICTURE_FILES[id];
        if (KEYED[id])
            set_color_key(loaded,
                          SDL_MapRGB(loaded->format, COLOR_KEY.r, COLOR_KEY.g, COLOR_KEY.b));
        ref.pictures[id] = to_display_format(loaded);
        SDL_FreeSurface(loaded);
        ASSERT_NE(ref.pictures[id], nullptr);
    }
}

Uint32 background_pixel()
{
    return SDL_MapRGB(ref.back->format, BACKGROUND_COLOR.r, BACKGROUND_COLOR.g, BACKGROUND_COLOR.b);
}

void ref_clear()
{
    SDL_FillRect(ref.back, nullptr, background_pixel());
    ref.listed.assign(1, rect(0, 0, SCREEN_WIDTH, SCREEN_HEIGHT));
}

// Panel text is the game's own text code in both drawings: the strip print_panel just listed
// is taken over from the game's back buffer.
void ref_take_panel_strip()
{
    ASSERT_GT(dirty_rects().count, 0);
    SDL_Rect strip = dirty_rects().rects[dirty_rects().count - 1];
    SDL_Rect at = strip;
    SDL_BlitSurface(get_back_buffer(), &strip, ref.back, &at);
    ref.listed.push_back(strip);
}

void ref_blit(int image, int x, int y, bool list)
{
    SDL_Rect r = rect(x, y, CELL_SIZE, CELL_SIZE);
    SDL_BlitSurface(ref.pictures[image], nullptr, ref.back, &r);
    if (list)
        ref.listed.push_back(r);
}

void ref_lives_panel(int lives)
{
    for (int k = 0; k < lives || k < 9; ++k) {
        int x = 558 + CELL_SIZE * (k % 3), y = 48 + CELL_SIZE * (k / 3);
        ref_blit(IMAGE_FLOOR, x, y, false);
        ref_blit(k < lives ? IMAGE_BALL : IMAGE_ROBOT, x, y, false);
    }
}

void ref_actor(const Actor &a, int image)
{
    ref_blit(image, FIELD_ORIGIN_X + a.x - 12, FIELD_ORIGIN_Y + a.y - 12, true);
}

void ref_flush()
{
    for (SDL_Rect &r : ref.listed) {
        SDL_Rect at = r;
        SDL_BlitSurface(ref.back, &r, ref.screen, &at);
    }
    ref.listed.clear();
}

// Reads the dirty marks without clearing them: the game's draw_world comes next.
void ref_draw_world()
{
    for (int i = 0; i < GRID_SIZE; ++i)
        for (int j = 0; j < GRID_SIZE; ++j)
            if (world.dirty[i + GRID_SIZE * j])
                ref_blit(world.walls[i + GRID_SIZE * j], FIELD_ORIGIN_X + CELL_SIZE * i,
                         FIELD_ORIGIN_Y + CELL_SIZE * j, true);
    for (int k = 0; k < world.robot_top; ++k)
        if (world.robots[k].alive)
            ref_actor(world.robots[k], IMAGE_ROBOT);
    for (int k = 0; k < world.discus_top; ++k)
        if (world.discuses[k].alive) {
            int32_t d = world.discuses[k].dir;
            ref_actor(world.discuses[k],
                      d == DIR_UP || d == DIR_DOWN ? IMAGE_DISCUS_V : IMAGE_DISCUS_H);
        }
    if (world.player.alive)
        ref_actor(world.player, IMAGE_BALL);
    ref_flush();
}

// Pixels as 32-bit values with the colour bits only, so padding never counts.
Uint32 pixel_at(const Uint8 *row, int bytes_per_pixel, int x)
{
    return bytes_per_pixel == 2 ? reinterpret_cast<const Uint16 *>(row)[x]
                                : reinterpret_cast<const Uint32 *>(row)[x];
}

// The first pixel where the rows differ, as "(x,y) want 0x.. got 0x..", or "".
std::string first_difference(const Uint8 *want, int want_pitch, const Uint8 *got, int got_pitch,
                             int bytes_per_pixel, Uint32 colour_bits)
{
    for (int y = 0; y < SCREEN_HEIGHT; ++y) {
        const Uint8 *a = want + y * want_pitch, *b = got + y * got_pitch;
        if (memcmp(a, b, static_cast<size_t>(SCREEN_WIDTH * bytes_per_pixel)) == 0)
            continue;
        for (int x = 0; x < SCREEN_WIDTH; ++x) {
            Uint32 p = pixel_at(a, bytes_per_pixel, x) & colour_bits;
            Uint32 q = pixel_at(b, bytes_per_pixel, x) & colour_bits;
            if (p != q) {
                char text[96];
                snprintf(text, sizeof text, "(%d,%d) want 0x%x got 0x%x", x, y, p, q);
                return text;
            }
        }
    }
    return "";
}

Uint32 colour_bits()
{
    const SDL_PixelFormat *f = ref.screen->format;
    return f->Rmask | f->Gmask | f->Bmask;
}

// What the X server shows in the game's window against the reference screen.
std::string display_difference_now()
{
    WindowPixels shown;
    std::string error = read_window(SCREEN_WIDTH, SCREEN_HEIGHT, shown);
    if (!error.empty())
        return error;
    if (shown.bits_per_pixel != ref.screen->format->BitsPerPixel)
        return "the display has " + std::to_string(shown.bits_per_pixel) + " bits per pixel";
    return first_difference(static_cast<const Uint8 *>(ref.screen->pixels), ref.screen->pitch,
                            shown.bytes.data(), shown.pitch, ref.screen->format->BytesPerPixel,
                            colour_bits());
}

// SDL 1.2 has the X server show an update before it returns; SDL 1.2 over SDL 2 hands it to
// SDL 2's renderer, which shows it a little later. So the window gets a short while to match.
std::string display_difference()
{
    // Once the window has failed to match, later frames get one look each, so a broken
    // drawing fails quickly.
    static int attempts = 100;
    std::string d;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        SDL_PumpEvents();
        d = display_difference_now();
        if (d.empty())
            return d;
        SDL_Delay(2);
    }
    attempts = 1;
    return d;
}

// The game's screen surface and the X display against the reference screen.
struct Comparison {
    int frames = 0;
    int changed_frames = 0; // frames whose reference differs from the one before
    int wrong_frames = 0;
    std::string first_wrong;
    std::vector<Uint8> previous;
};

void compare_frame(Comparison &c, const std::string &when)
{
    SDL_Surface *screen = get_screen();
    SDL_LockSurface(screen);
    std::string d =
        first_difference(static_cast<const Uint8 *>(ref.screen->pixels), ref.screen->pitch,
                         static_cast<const Uint8 *>(screen->pixels), screen->pitch,
                         ref.screen->format->BytesPerPixel, colour_bits());
    SDL_UnlockSurface(screen);
    std::string what = d.empty() ? "" : "screen surface " + d;
    if (what.empty()) {
        d = display_difference();
        if (!d.empty())
            what = "display " + d;
    }
    ++c.frames;
    if (!what.empty() && c.wrong_frames++ == 0)
        c.first_wrong = when + ": " + what;
    const Uint8 *now = static_cast<const Uint8 *>(ref.screen->pixels);
    size_t size = static_cast<size_t>(ref.screen->pitch) * SCREEN_HEIGHT;
    if (c.previous.size() == size && memcmp(c.previous.data(), now, size) != 0)
        ++c.changed_frames;
    c.previous.assign(now, now + size);
}

std::vector<int> script_for(int level, uint32_t seed)
{
    std::string path = std::string(QUILLVEX_BENCH_SCRIPTS "/level") + std::to_string(level) +
                       "-seed" + std::to_string(seed) + ".flags";
    std::vector<int> flags;
    FILE *file = fopen(path.c_str(), "r");
    EXPECT_NE(file, nullptr) << path;
    int f;
    while (file && fscanf(file, "%d", &f) == 1)
        flags.push_back(f);
    if (file)
        fclose(file);
    return flags;
}

// One attempt as the play loop runs it, with a skipped frame now and then as the pacer skips
// them after a late tick, and a pause banner wiped by the whole-screen flush half-way.
void play_attempt(Comparison &c, int level, uint32_t seed, int lives)
{
    std::vector<int> flags = script_for(level, seed);
    ASSERT_FALSE(flags.empty());
    std::string name = "level " + std::to_string(level);
    init_genrand(world.random, seed);
    load_level(world, level);
    clear_back_buffer();
    ref_clear();
    print_panel(PANEL_LEFT, "LEVEL %d", level);
    ref_take_panel_strip();
    draw_lives_panel(lives);
    ref_lives_panel(lives);
    ref_draw_world();
    draw_world(world);
    compare_frame(c, name + " first frame");
    int seconds_shown = -1;
    for (size_t tick = 0; tick < flags.size(); ++tick) {
        run_tick(world, flags[tick]);
        int seconds = 60 - static_cast<int>(tick * 16 / 1000);
        if (seconds != seconds_shown) {
            print_panel(PANEL_RIGHT, "%d", seconds);
            ref_take_panel_strip();
            seconds_shown = seconds;
        }
        std::string when = name + " tick " + std::to_string(tick);
        if (tick % 7 == 3 || tick % 50 == 20)
            continue;
        if (tick == flags.size() / 2) {
            draw_banner("PAUSE", make_color(0, 168, 224));
            flush_full_screen();
            ref.listed.assign(1, rect(0, 0, SCREEN_WIDTH, SCREEN_HEIGHT));
            ref_flush();
            compare_frame(c, when + " after the pause");
        }
        ref_draw_world();
        draw_world(world);
        compare_frame(c, when);
    }
    EXPECT_TRUE(world.player.alive) << name << ": the script no longer keeps the ball alive";
}

TEST(DisplayEquality, EveryFrameOfScriptedAttemptsMatchesTheStraightforwardDrawing)
{
    Comparison c;
    // The crowded map 7 on pass 5 (level 58), then map 0 on pass 5 (level 51), all their
    // robots in play, the second drawn over what the first left.
    play_attempt(c, level_for(7, 5), 3, 9);
    play_attempt(c, level_for(0, 5), 3, 12);
    EXPECT_EQ(c.wrong_frames, 0) << c.frames << " frames, first wrong: " << c.first_wrong;
    // The comparison means something only if the picture kept changing.
    EXPECT_GT(c.frames, 1500);
    EXPECT_GT(c.changed_frames, c.frames * 9 / 10);
}

// The display on a private X server with the game's own pictures and font, and the reference
// beside it.
class EqualityEnvironment : public DisplayEnvironment {
  public:
    EqualityEnvironment() : DisplayEnvironment(setup())
    {
    }
    void SetUp() override
    {
        DisplayEnvironment::SetUp();
        if (!::testing::Test::HasFatalFailure())
            set_up_reference();
    }

  private:
    static DisplaySetup setup()
    {
        std::vector<std::string> files = {asset_name(FONT_FILE)};
        for (const char *picture : PICTURE_FILES)
            files.push_back(asset_name(picture));
        return {server_depth(requested_bits_per_pixel()), QUILLVEX_RUN_DIR, files, nullptr, true};
    }
};

} // namespace

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new EqualityEnvironment);
    return RUN_ALL_TESTS();
}
