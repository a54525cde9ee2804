// The SDL 2 build on displays of many sizes: the game's 640x480 picture drawn as large as fits
// with its shape kept, centred on black, sharp at whole multiples; in full screen on the
// display's own mode and in a window that F11 and Alt+Return switch to and a resize rescales;
// the pause when another window takes the focus. Judged from X screen dumps against the game's
// own F2 screenshot of the same moment.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "game_on_screen.h"
#include "support/files.h"

namespace {

const int PICTURE_W = 640;
const int PICTURE_H = 480;
// A screenshot's file this slow to open holds the game still while the screen is dumped.
const int SLOW_SCREENSHOT_MS = 1500;
const int WINDOW_CHANGE_MS = 5000;
// Far longer than the game takes to read a key (a tick, 16 ms) and far shorter than the slow
// screenshot.
const int KEY_READ_MS = 300;
const Rgb8 BLACK = {0, 0, 0};

struct Rect {
    int x, y, w, h;
};

bool operator==(const Rect &a, const Rect &b)
{
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

std::ostream &operator<<(std::ostream &out, const Rect &r)
{
    return out << r.w << "x" << r.h << "+" << r.x << "+" << r.y;
}

// Where the picture goes in an area of the screen: as large as fits, 4:3, centred.
Rect fitted(const Rect &area)
{
    int fw = area.w, fh = area.w * 3 / 4;
    if (area.w * 3 >= area.h * 4) {
        fh = area.h;
        fw = area.h * 4 / 3;
    }
    return {area.x + (area.w - fw) / 2, area.y + (area.h - fh) / 2, fw, fh};
}

// The largest whole multiple of the picture a display holds, or the fitted size if none.
Rect window_for(const ScreenMode &m)
{
    int n = std::min(m.width / PICTURE_W, m.height / PICTURE_H);
    if (n == 0)
        return fitted({0, 0, m.width, m.height});
    return {0, 0, n * PICTURE_W, n * PICTURE_H};
}

// The same colour once on a screen of that depth: 16 bits keep 5, 6 and 5 bits of each.
bool same_at_depth(const Rgb8 &a, const Rgb8 &b, int depth)
{
    if (depth == 24)
        return a.r == b.r && a.g == b.g && a.b == b.b;
    return a.r >> 3 == b.r >> 3 && a.g >> 2 == b.g >> 2 && a.b >> 3 == b.b >> 3;
}

int largest_difference(const Rgb8 &a, const Rgb8 &b)
{
    return std::max(abs(a.r - b.r), std::max(abs(a.g - b.g), abs(a.b - b.b)));
}

// Pixels of the area outside the picture's rectangle that are not black.
int lit_outside(const ScreenImage &img, const Rect &area, const Rect &picture)
{
    int count = 0;
    for (int y = std::max(area.y, 0); y < std::min(area.y + area.h, img.height); ++y)
        for (int x = std::max(area.x, 0); x < std::min(area.x + area.w, img.width); ++x) {
            bool inside = x >= picture.x && x < picture.x + picture.w && y >= picture.y &&
                          y < picture.y + picture.h;
            count += !inside && !same_at_depth(img.at(x, y), BLACK, 24);
        }
    return count;
}

// The picture's own edge is the game's background all round: pixels of the rectangle's
// outermost rows and columns that are not, so a picture smaller, larger or off its place fails.
int edge_not_background(const ScreenImage &img, const Rect &p)
{
    // A 16-bit screen holds the background colour to within 8 steps.
    const int TOLERANCE = 8;
    int count = 0;
    for (int y = p.y; y < p.y + p.h; ++y)
        for (int x = p.x; x < p.x + p.w; ++x) {
            bool edge = y == p.y || y == p.y + p.h - 1 || x == p.x || x == p.x + p.w - 1;
            bool seen = x >= 0 && y >= 0 && x < img.width && y < img.height;
            count += edge && (!seen || largest_difference(img.at(x, y), BACKGROUND) > TOLERANCE);
        }
    return count;
}

// Pixels of a picture scaled by n with pixel copies that are not their screenshot pixel.
int block_mismatches(const ScreenImage &img, const Rect &p, const ScreenImage &shot, int depth)
{
    int n = p.w / PICTURE_W;
    int count = 0;
    for (int y = p.y; y < p.y + p.h; ++y)
        for (int x = p.x; x < p.x + p.w; ++x)
            count += !same_at_depth(img.at(x, y), shot.at((x - p.x) / n, (y - p.y) / n), depth);
    return count;
}

// The picture at its own size, one pixel of each n x n block: what the player sees, read back
// exactly where the scaling is by pixel copies.
ScreenImage shrunk(const ScreenImage &img, const Rect &p)
{
    int n = p.w / PICTURE_W;
    ScreenImage out;
    out.width = PICTURE_W;
    out.height = PICTURE_H;
    for (int y = 0; y < PICTURE_H; ++y)
        for (int x = 0; x < PICTURE_W; ++x)
            out.pixels.push_back(img.at(p.x + n * x, p.y + n * y));
    return out;
}

// How a smoothed picture reads back at the centre of each screenshot pixel of a part of it.
struct Likeness {
    double mean_difference; // per channel, over the samples
    double share_close;     // of the samples within CLOSE of the screenshot pixel
};
const int CLOSE = 24;

// The share of each picture pixel in screen pixel x's footprint along an axis where the
// picture's n pixels become m < n: in units of 1/m picture pixel, x covers [x n, (x + 1) n).
int overlap(int x, int s, int n, int m)
{
    int begin = std::max(x * n, s * m), end = std::min((x + 1) * n, (s + 1) * m);
    return std::max(end - begin, 0);
}

// What an area-averaging filter makes screen pixel (x, y) of a picture drawn at the size of p:
// the picture pixels it covers, each by how much.
Rgb8 area_average(const ScreenImage &shot, const Rect &p, int x, int y, int dx, int dy)
{
    long r = 0, g = 0, b = 0, total = 0;
    for (int sy = y * PICTURE_H / p.h; sy <= (y + 1) * PICTURE_H / p.h && sy < PICTURE_H; ++sy)
        for (int sx = x * PICTURE_W / p.w; sx <= (x + 1) * PICTURE_W / p.w && sx < PICTURE_W;
             ++sx) {
            long weight = long(overlap(x, sx, PICTURE_W, p.w)) * overlap(y, sy, PICTURE_H, p.h);
            const Rgb8 &c = shot.at(std::min(std::max(sx + dx, 0), PICTURE_W - 1),
                                    std::min(std::max(sy + dy, 0), PICTURE_H - 1));
            r += weight * c.r;
            g += weight * c.g;
            b += weight * c.b;
            total += weight;
        }
    return {int(r / total), int(g / total), int(b / total)};
}

struct Tally {
    long total = 0, close = 0, samples = 0;
    void add(const Rgb8 &a, const Rgb8 &b)
    {
        total += abs(a.r - b.r) + abs(a.g - b.g) + abs(a.b - b.b);
        close += largest_difference(a, b) <= CLOSE;
        ++samples;
    }
    Likeness result() const
    {
        if (samples == 0)
            return {255, 0};
        return {double(total) / (3.0 * samples), double(close) / samples};
    }
};

// The screen read as if the picture were at p, compared with the screenshot shifted by
// (dx, dy) of its pixels: (0, 0) and the true p are the player's view. Enlarged, the screen
// is read at the centre of each screenshot pixel; reduced, each screen pixel is compared with
// the average of the screenshot pixels it covers.
Likeness likeness(const ScreenImage &img, const Rect &p, const ScreenImage &shot, const Rect &part,
                  int dx, int dy)
{
    Tally tally;
    auto inside = [&img](int x, int y) {
        return x >= 0 && y >= 0 && x < img.width && y < img.height;
    };
    if (p.w < PICTURE_W) {
        for (int y = 0; y < p.h; ++y)
            for (int x = 0; x < p.w; ++x) {
                int sx = (2 * x + 1) * PICTURE_W / (2 * p.w),
                    sy = (2 * y + 1) * PICTURE_H / (2 * p.h);
                bool in_part =
                    sx >= part.x && sx < part.x + part.w && sy >= part.y && sy < part.y + part.h;
                if (in_part && inside(p.x + x, p.y + y))
                    tally.add(img.at(p.x + x, p.y + y), area_average(shot, p, x, y, dx, dy));
            }
        return tally.result();
    }
    for (int sy = part.y; sy < part.y + part.h; ++sy)
        for (int sx = part.x; sx < part.x + part.w; ++sx) {
            int x = p.x + (2 * sx + 1) * p.w / (2 * PICTURE_W);
            int y = p.y + (2 * sy + 1) * p.h / (2 * PICTURE_H);
            int tx = std::min(std::max(sx + dx, 0), PICTURE_W - 1);
            int ty = std::min(std::max(sy + dy, 0), PICTURE_H - 1);
            if (inside(x, y))
                tally.add(img.at(x, y), shot.at(tx, ty));
        }
    return tally.result();
}

// Bounds a smoothed picture meets at its true place and scale, and misses when it is a pixel
// of the screenshot off or 3 % too large. Measured on level 1 at the cases' sizes: the true
// picture read back within 3.1 on average and 96 % of its samples close (720x540 the
// farthest), a picture a pixel off 4.6 and 90 % at best (426x320).
const double MOST_MEAN_DIFFERENCE = 4.0;
const double LEAST_SHARE_CLOSE = 0.94;

bool alike(const Likeness &l)
{
    return l.mean_difference <= MOST_MEAN_DIFFERENCE && l.share_close >= LEAST_SHARE_CLOSE;
}

std::string described(const Likeness &l)
{
    return "mean difference " + std::to_string(l.mean_difference) + ", share within " +
           std::to_string(CLOSE) + " " + std::to_string(l.share_close);
}

const Rect WHOLE_PICTURE = {0, 0, PICTURE_W, PICTURE_H};
const Rect LEFT_PANEL = {LEFT_PANEL_X, 0, PANEL_WIDTH, PICTURE_H};
const Rect RIGHT_PANEL = {RIGHT_PANEL_X, 0, PANEL_WIDTH, PICTURE_H};

// The screen at one moment and the game's screenshot of the same moment.
struct Moment {
    ScreenImage screen;
    ScreenImage shot;
};

// A screen's geometry from xwininfo's report of a window.
int field_of(const std::string &report, const std::string &name)
{
    size_t at = report.find(name);
    return at == std::string::npos ? -1 : atoi(report.c_str() + at + name.size());
}

class GameOnAnyScreen : public GameOnScreen {
  protected:
    explicit GameOnAnyScreen(ScreenMode m) : GameOnScreen(m)
    {
    }

    Rect whole_screen() const
    {
        return {0, 0, mode.width, mode.height};
    }

    // What a command run on the test's X server printed; a failure when it did not end well.
    std::string output_of(const std::string &command)
    {
        std::string path = folder + "/output.txt";
        std::string failure =
            run_within("DISPLAY=" + x.display() + " " + command + " > " + path, 30);
        EXPECT_EQ(failure, "");
        return failure.empty() ? read_file(path) : "";
    }

    std::string modes()
    {
        return output_of("xrandr -q");
    }

    Rect window_rect(const std::string &window)
    {
        std::string report = output_of("xwininfo -id " + window);
        return {field_of(report, "Absolute upper-left X:"),
                field_of(report, "Absolute upper-left Y:"), field_of(report, "Width:"),
                field_of(report, "Height:")};
    }

    // Waits up to WINDOW_CHANGE_MS for the game's window to take its place and size.
    Rect window_becomes(const std::string &window, const std::function<bool(const Rect &)> &wanted,
                        const std::string &what)
    {
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(WINDOW_CHANGE_MS);
        Rect r = window_rect(window);
        while (!wanted(r) && std::chrono::steady_clock::now() < until) {
            pause_ms(50);
            r = window_rect(window);
        }
        EXPECT_TRUE(wanted(r)) << "the game's window did not become " << what << " within "
                               << WINDOW_CHANGE_MS / 1000 << " s; it is " << r;
        return r;
    }

    // Waits up to WINDOW_CHANGE_MS for the picture to be drawn fitted into the area, as it is
    // from the first frame after the window's change.
    void picture_fits(const Rect &area)
    {
        Rect p = fitted(area);
        auto fits = [&](const ScreenImage &img) {
            return lit_outside(img, area, p) == 0 && edge_not_background(img, p) == 0;
        };
        EXPECT_TRUE(fits(wait_for_screen(fits, WINDOW_CHANGE_MS)))
            << "the picture was not fitted into " << area << " within " << WINDOW_CHANGE_MS / 1000
            << " s";
    }

    // F2 with the screenshot's file slow to open: the game stands still until it opens, so two
    // dumps of the screen alike in a row are the picture the screenshot holds.
    Moment moment()
    {
        Moment m;
        std::set<std::string> before = screenshots_in(folder);
        press("F2");
        auto until =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(SLOW_SCREENSHOT_MS);
        // The game reads the key within a tick; the screen of a tick before is not the one.
        pause_ms(KEY_READ_MS);
        std::string last = dump(), now = dump();
        while ((now.empty() || now != last) && std::chrono::steady_clock::now() < until) {
            last = now;
            now = dump();
        }
        EXPECT_TRUE(!now.empty() && now == last)
            << "the screen never stood still while the screenshot was written";
        load_xwd(folder + "/screen.xwd", m.screen);
        m.shot = new_screenshot(before, SLOW_SCREENSHOT_MS + 5000);
        EXPECT_EQ(m.shot.width, PICTURE_W) << "no F2 screenshot appeared";
        // A 16-bit screenshot holds the panel's text to within 7 steps, more than its test takes.
        EXPECT_TRUE(m.shot.width == 0 || mode.depth != 24 || is_level_1(m.shot))
            << "the screenshot is not of play";
        return m;
    }

    // Once the picture is drawn fitted into the area, the picture there as a player must see it.
    void expect_shown_in(const Rect &area)
    {
        picture_fits(area);
        expect_picture(moment(), area);
    }

    // The picture fitted into the area (the screen, or the game's window) as the player must
    // see it.
    void expect_picture(const Moment &m, const Rect &area)
    {
        ASSERT_EQ(m.screen.width, mode.width);
        ASSERT_EQ(m.screen.height, mode.height);
        ASSERT_EQ(m.shot.width, PICTURE_W);
        Rect p = fitted(area);
        SCOPED_TRACE(testing::Message() << "picture at " << p << " in " << area);
        ASSERT_TRUE(p.x >= 0 && p.y >= 0 && p.x + p.w <= mode.width && p.y + p.h <= mode.height)
            << "the picture's place is off the screen";
        EXPECT_EQ(lit_outside(m.screen, area, p), 0) << "the border around the picture is black";
        EXPECT_EQ(edge_not_background(m.screen, p), 0) << "the picture fills its rectangle";
        // Both panels on the screen.
        EXPECT_GE(p.x + LEFT_PANEL_X * p.w / PICTURE_W, 0);
        EXPECT_LE(p.x + (RIGHT_PANEL_X + PANEL_WIDTH) * p.w / PICTURE_W, mode.width);
        if (p.w % PICTURE_W == 0) {
            EXPECT_EQ(block_mismatches(m.screen, p, m.shot, mode.depth), 0)
                << "at " << p.w / PICTURE_W << "x each block is one screenshot pixel";
            return;
        }
        for (const Rect &part : {WHOLE_PICTURE, LEFT_PANEL, RIGHT_PANEL}) {
            Likeness seen = likeness(m.screen, p, m.shot, part, 0, 0);
            EXPECT_TRUE(alike(seen)) << "part at " << part << ": " << described(seen);
        }
        // The bounds tell a wrong place or scale from the right one on this very picture.
        Rect larger = {p.x - p.w / 64, p.y - p.h / 64, p.w + p.w / 32, p.h + p.h / 32};
        Likeness wrong[] = {likeness(m.screen, p, m.shot, WHOLE_PICTURE, 1, 0),
                            likeness(m.screen, p, m.shot, WHOLE_PICTURE, 0, 1),
                            likeness(m.screen, larger, m.shot, WHOLE_PICTURE, 0, 0)};
        for (const Likeness &l : wrong)
            EXPECT_FALSE(alike(l)) << "the bounds let a wrong picture pass: " << described(l);
    }

    std::vector<std::string> game_env(bool renderer)
    {
        std::vector<std::string> env = seed_37();
        env.push_back("QUILLVEX_SLOW_BMP_MS=" + std::to_string(SLOW_SCREENSHOT_MS));
        if (renderer)
            env.push_back("SDL_RENDER_DRIVER=software");
        return env;
    }

    // The game started in play on level 1; its window's id.
    std::string start_playing(bool renderer)
    {
        start(QUILLVEX_BINARY, game_env(renderer));
        std::string window = window_named("Quillvex");
        if (window.empty())
            return window;
        window_becomes(
            window, [this](const Rect &r) { return r == whole_screen(); }, "the whole screen");
        // The title's picture is up when the picture's rectangle is drawn on black.
        picture_fits(whole_screen());
        press("Return");
        // The clock appears at the end of the first tick.
        pause_ms(300);
        return window;
    }
};

struct FullScreenCase {
    ScreenMode mode;
    bool renderer; // presents through an SDL renderer's texture (SDL 2.0.16 on: before, the
                   // software renderer cannot smooth and the game keeps the window's surface)
};

std::ostream &operator<<(std::ostream &out, const FullScreenCase &c)
{
    return out << c.mode.width << "x" << c.mode.height << "x" << c.mode.depth
               << (c.renderer ? " renderer" : "");
}

class FullScreen : public GameOnAnyScreen, public testing::WithParamInterface<FullScreenCase> {
  protected:
    FullScreen() : GameOnAnyScreen(GetParam().mode)
    {
    }
};

// Full screen is the display's own mode with the picture fitted into it.
TEST_P(FullScreen, ShowsThePictureFittedOnTheDisplaysOwnMode)
{
    std::string modes_before = modes();
    std::string window = start_playing(GetParam().renderer);
    ASSERT_FALSE(window.empty());
    Moment m = moment();
    expect_picture(m, whole_screen());
    EXPECT_EQ(modes(), modes_before) << "the display's mode must stay as it was";
}

std::string case_name(const testing::TestParamInfo<FullScreenCase> &info)
{
    const FullScreenCase &c = info.param;
    return std::to_string(c.mode.width) + "x" + std::to_string(c.mode.height) + "x" +
           std::to_string(c.mode.depth) + (c.renderer ? "Renderer" : "");
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Sizes, FullScreen, testing::Values(
    FullScreenCase{{480, 320, 24}, false},   // below 1x: averaged down
    FullScreenCase{{640, 480, 24}, false},   // the picture's own size
    FullScreenCase{{720, 720, 24}, false},   // taller than 4:3: black above and below
    FullScreenCase{{1280, 720, 24}, false},  // 1.5x
    FullScreenCase{{1280, 800, 24}, false},
    FullScreenCase{{1920, 1080, 24}, false},
    FullScreenCase{{3840, 2160, 24}, false},
    FullScreenCase{{1280, 960, 24}, false},  // whole multiples: pixel copies
    FullScreenCase{{1920, 1440, 24}, false},
    FullScreenCase{{1280, 960, 16}, false},  // the handheld's pixel format
    FullScreenCase{{1280, 800, 16}, false},
    FullScreenCase{{1280, 960, 24}, true},
    FullScreenCase{{1280, 720, 24}, true},
    FullScreenCase{{480, 320, 24}, true}), case_name);
// clang-format on

struct WindowCase {
    ScreenMode mode;
    Rect resized; // the size the window is given by hand
};

std::ostream &operator<<(std::ostream &out, const WindowCase &c)
{
    return out << c.mode.width << "x" << c.mode.height << "x" << c.mode.depth << ", resized to "
               << c.resized.w << "x" << c.resized.h;
}

class Windowed : public GameOnAnyScreen, public testing::WithParamInterface<WindowCase> {
  protected:
    Windowed() : GameOnAnyScreen(GetParam().mode)
    {
    }

    // The game's window switched to a window: the largest whole multiple the display holds.
    Rect window_opens(const std::string &window)
    {
        Rect wanted = window_for(mode);
        Rect r = window_becomes(
            window,
            [&](const Rect &w) {
                return w.w == wanted.w && w.h == wanted.h && w.x >= 0 && w.y >= 0 &&
                       w.x + w.w <= mode.width && w.y + w.h <= mode.height;
            },
            "a window of " + std::to_string(wanted.w) + "x" + std::to_string(wanted.h) +
                " inside the screen");
        return r;
    }
    void full_screen_again(const std::string &window)
    {
        window_becomes(
            window, [this](const Rect &r) { return r == whole_screen(); }, "the whole screen");
    }
};

// F11 and Alt+Return switch between full screen and a window, a resize rescales the picture
// into the window, and the display's mode never changes.
TEST_P(Windowed, F11AndAltReturnSwitchAndAResizeRescales)
{
    std::string modes_before = modes();
    std::string window = start_playing(false);
    ASSERT_FALSE(window.empty());
    {
        SCOPED_TRACE("full screen at the start");
        expect_shown_in(whole_screen());
    }
    {
        SCOPED_TRACE("F11 to a window");
        press("F11");
        Rect r = window_opens(window);
        expect_shown_in(r);
    }
    {
        SCOPED_TRACE("Alt+Return to full screen");
        press("alt+Return");
        full_screen_again(window);
        expect_shown_in(whole_screen());
    }
    {
        SCOPED_TRACE("Alt+Return to a window");
        press("alt+Return");
        Rect r = window_opens(window);
        expect_shown_in(r);
    }
    {
        SCOPED_TRACE("the window resized");
        const Rect &to = GetParam().resized;
        xdotool("windowsize " + window + " " + std::to_string(to.w) + " " + std::to_string(to.h));
        Rect r = window_becomes(
            window, [&](const Rect &w) { return w.w == to.w && w.h == to.h; }, "resized");
        expect_shown_in(r);
    }
    {
        SCOPED_TRACE("F11 to full screen");
        press("F11");
        full_screen_again(window);
        expect_shown_in(whole_screen());
    }
    EXPECT_EQ(modes(), modes_before) << "the display's mode must stay as it was";
}

std::string window_case_name(const testing::TestParamInfo<WindowCase> &info)
{
    const WindowCase &c = info.param;
    return std::to_string(c.mode.width) + "x" + std::to_string(c.mode.height) + "x" +
           std::to_string(c.mode.depth);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Sizes, Windowed, testing::Values(
    WindowCase{{1920, 1080, 24}, {0, 0, 1280, 1000}},  // a 1280x960 window; resized, 2x again
    WindowCase{{1280, 720, 24}, {0, 0, 700, 600}},     // 640x480; resized, 700x525
    WindowCase{{480, 320, 24}, {0, 0, 400, 310}}),     // none fits: 426x320; resized, 400x300
    window_case_name);
// clang-format on

class FocusLost : public GameOnAnyScreen {
  protected:
    // A whole multiple, so the picture reads back exactly at the game's own size.
    FocusLost() : GameOnAnyScreen({1280, 960, 24})
    {
    }
    // The picture read back at its own size; black when the screen could not be dumped whole.
    ScreenImage seen()
    {
        ScreenImage img = grab();
        if (img.width != mode.width || img.height != mode.height) {
            img.width = mode.width;
            img.height = mode.height;
            img.pixels.assign(mode.width * mode.height, BLACK);
        }
        return shrunk(img, fitted(whole_screen()));
    }
    // The picture at its own size once it satisfies the test, waited for up to timeout_ms.
    ScreenImage wait_for_picture(const std::function<bool(const ScreenImage &)> &wanted,
                                 int timeout_ms)
    {
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
        ScreenImage img = seen();
        while (!wanted(img) && std::chrono::steady_clock::now() < until) {
            pause_ms(50);
            img = seen();
        }
        return img;
    }
};

bool playing(const ScreenImage &img)
{
    return is_level_1(img) && clock_shown(img) > 0 && pause_ink(img) == 0;
}

// Another window taking the focus pauses the game; only the pause key resumes it.
TEST_F(FocusLost, PausesTheGameUntilThePauseKey)
{
    std::string window = start_playing(false);
    ASSERT_FALSE(window.empty());
    ASSERT_TRUE(playing(wait_for_picture(playing, 3000))) << "level 1 did not start";

    OtherWindow other(x.display());
    std::string other_window = window_named("xlogo");
    ASSERT_FALSE(other_window.empty());
    // Away from the banner and the panels' text.
    xdotool("windowmove " + other_window + " 0 640");
    xdotool("windowfocus " + other_window);
    ScreenImage paused = wait_for_picture(pause_banner_shown, 3000);
    ASSERT_TRUE(pause_banner_shown(paused)) << "losing the focus must pause the game";
    int clock = clock_shown(paused);
    EXPECT_GT(clock, 0);
    // Long enough that a clock running on through the pause would show it.
    pause_ms(2500);
    paused = seen();
    EXPECT_TRUE(pause_banner_shown(paused));
    EXPECT_EQ(clock_shown(paused), clock) << "the clock must stand still in the pause";

    other.close();
    xdotool("windowfocus " + window);
    pause_ms(1500);
    paused = seen();
    EXPECT_TRUE(pause_banner_shown(paused)) << "the focus back must not resume the game";
    EXPECT_EQ(clock_shown(paused), clock);

    press("space");
    ScreenImage resumed = wait_for_picture(
        [clock](const ScreenImage &img) { return playing(img) && clock_shown(img) < clock; }, 3000);
    EXPECT_EQ(pause_ink(resumed), 0) << "the pause key must resume the game";
    EXPECT_LT(clock_shown(resumed), clock) << "the clock must run again";
}

} // namespace
