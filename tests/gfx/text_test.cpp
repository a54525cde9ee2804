/*
 * Checks the game's banner and panel drawing by building the expected picture beside the real one
 * and counting the pixels that differ. The helpers at the top measure and render text directly
 * with SDL_ttf, search for texts of a wanted width or parity, and blit them onto copies of the
 * display or back buffer. The drawing tests begin from start_clean, copy the surfaces, call the
 * game's function, then compare surfaces, dirty list and update log. Calls expected to end the
 * process run as death tests in a child, which reports through its exit status and standard error.
 */
#include <cstdlib>
#include <string>
#include <vector>

#include "SDL_ttf.h"
#include "base/asset_files.h"
#include "gfx/display.h"
#include "gfx/text.h"
#include "gfx_fixture.h"
#include "gtest/gtest.h"

namespace {

// The tests measure and render with their own handles on the game's font file and sizes, so
// every expectation comes from SDL_ttf itself.
TTF_Font *font(int points)
{
    // Function-local statics open both fonts at the first call, not at program start, because
    // TTF_OpenFont needs SDL_ttf initialised first. Both handles stay open and are shared by all
    // later calls.
    static TTF_Font *large = TTF_OpenFont(FONT_FILE, LARGE_FONT_POINTS);
    static TTF_Font *small = TTF_OpenFont(FONT_FILE, SMALL_FONT_POINTS);
    // Any size other than LARGE_FONT_POINTS gets the small font.
    TTF_Font *f = points == LARGE_FONT_POINTS ? large : small;
    EXPECT_NE(f, nullptr) << SDL_GetError();
    return f;
}

struct Size {
    int w, h;
};

Size measure(int points, const std::string &text)
{
    Size s = {0, 0};
    TTF_SizeText(font(points), text.c_str(), &s.w, &s.h);
    return s;
}

// Glyph advances and kerning decide widths, so texts of an exact width are found by measuring
// runs of two characters. None of these characters means anything to a regular expression.
std::string text_of_width(int points, int width)
{
    static const char CHARS[] = "ILMW0123456789AEHKNORSTVXZ";
    for (const char *a = CHARS; *a; ++a) {
        for (const char *b = CHARS; *b; ++b) {
            for (std::string head(1, *a); measure(points, head).w <= width; head += *a) {
                for (std::string t = head; measure(points, t).w <= width; t += *b)
                    if (measure(points, t).w == width)
                        return t;
            }
        }
    }
    // ADD_FAILURE records the failure but does not return, so the empty text tells the caller that
    // the search failed.
    ADD_FAILURE() << "no text of width " << width << " at " << points << " points";
    return "";
}

// First of the candidates whose width has the given parity.
std::string text_with_parity(int points, int parity)
{
    static const char *const CANDIDATES[] = {"1",       "7",         "10",       "42",
                                             "LEVEL 1", "LEVEL 2",   "LEVEL 37", "GO",
                                             "PAUSE",   "GAME OVER", "TIME UP"};
    for (const char *c : CANDIDATES)
        if (measure(points, c).w % 2 == parity)
            return c;
    ADD_FAILURE() << "no candidate of parity " << parity;
    return "";
}

SDL_Surface *render_like_the_game(int points, const std::string &text, SDL_Color colour)
{
    // The caller owns the returned surface and must free it, as blit_text does.
    return TTF_RenderText_Blended(font(points), text.c_str(), colour);
}

// dest as given, drawn the way the game blits text: whole, blended by its alpha.
void blit_text(SDL_Surface *onto, int points, const std::string &text, SDL_Color colour, int x,
               int y)
{
    SDL_Surface *t = render_like_the_game(points, text, colour);
    ASSERT_NE(t, nullptr);
    // SDL_BlitSurface takes just the position from the destination rectangle, so width and height
    // can stay 0.
    SDL_Rect dest = {static_cast<Sint16>(x), static_cast<Sint16>(y), 0, 0};
    SDL_BlitSurface(t, nullptr, onto, &dest);
    SDL_FreeSurface(t);
}

void fill_background(SDL_Surface *onto, int x, int y, int w, int h)
{
    SDL_Rect r = {static_cast<Sint16>(x), static_cast<Sint16>(y), static_cast<Uint16>(w),
                  static_cast<Uint16>(h)};
    // The colour is mapped through the target's own pixel format, so the filled pixels match those
    // of the surface it was copied from.
    SDL_FillRect(
        onto, &r,
        SDL_MapRGB(onto->format, BACKGROUND_COLOR.r, BACKGROUND_COLOR.g, BACKGROUND_COLOR.b));
}

std::string describe(const SDL_Rect &r)
{
    // SDL_Rect has no equality operator; as text, two rectangles can be compared by EXPECT_EQ and
    // read in its failure message.
    return "(" + std::to_string(r.x) + "," + std::to_string(r.y) + "," + std::to_string(r.w) + "," +
           std::to_string(r.h) + ")";
}

const SDL_Color PANEL_TEXT = {250, 16, 0, 0};

// The statement of a death test. Should it return, the child still leaves through exit, so its
// private X server is stopped with it, and the parent sees status 0 instead of 1.
template <class Statement>
void expect_to_die(Statement statement)
{
    statement();
    exit(0);
}

// A plain background on both the back buffer and the display, nothing listed.
void start_clean()
{
    // The log is reset last, so that display updates made by the flush are not counted against the
    // test.
    clear_back_buffer();
    flush_dirty();
    reset_update_log();
}

TEST(TextColour, MakeColorPacksTheComponents)
{
    SDL_Color c = make_color(250, 16, 0);
    EXPECT_EQ(c.r, 250);
    EXPECT_EQ(c.g, 16);
    EXPECT_EQ(c.b, 0);
    c = make_color(1, 2, 3);
    // The weights expose swapped components: 1 + 20 + 300 is 321, while the reverse order would
    // give 3 + 20 + 100, or 123.
    EXPECT_EQ(c.r + 10 * c.g + 100 * c.b, 321);
}

enum Kind { BANNER, PANEL };

struct LimitCase {
    Kind kind;
    int width;
    bool fits;
};

// The limits are exclusive: a banner of 640 pixels or a panel text of 92 is already refused.
const LimitCase LIMIT_CASES[] = {
    {BANNER, 639, true},
    {BANNER, 640, false},
    {PANEL, 91, true},
    {PANEL, 92, false},
};

// Draws text as a banner or panel text and reports by exit status whether anything changed.
[[noreturn]] void draw_and_exit(Kind kind, const std::string &text)
{
    // A banner goes straight to the display and a panel text to the back buffer, so each kind is
    // compared on the surface it should change.
    SDL_Surface *target = kind == BANNER ? get_screen() : get_back_buffer();
    SDL_Surface *before = copy_surface(target);
    if (kind == BANNER)
        draw_banner(text.c_str(), make_color(0, 0, 0));
    else
        draw_panel_text(text.c_str(), PANEL_LEFT);
    // Status 2 marks a call that returned without drawing, which keeps it apart from status 1,
    // with which the game itself ends on an error.
    exit(count_differences(before, target) > 0 ? 0 : 2);
}

TEST(TextLimits, TheWidestTextThatFitsIsDrawnAndOnePixelMoreEndsTheGame)
{
    for (const LimitCase &c : LIMIT_CASES) {
        int points = c.kind == BANNER ? LARGE_FONT_POINTS : SMALL_FONT_POINTS;
        std::string text = text_of_width(points, c.width);
        ASSERT_FALSE(text.empty());
        // EXPECT_EXIT reads the message as a regular expression, so the parentheses around the
        // size are escaped to match literally.
        std::string size =
            "\\(" + std::to_string(c.width) + "x" + std::to_string(measure(points, text).h) + "\\)";
        std::string message =
            c.kind == BANNER ? "Font is too big " + size : "Text " + text + " is too big " + size;
        start_clean();
        if (c.fits)
            EXPECT_EXIT(draw_and_exit(c.kind, text), ::testing::ExitedWithCode(0), "")
                << "width " << c.width << " was refused or drew nothing";
        else
            EXPECT_EXIT(draw_and_exit(c.kind, text), ::testing::ExitedWithCode(1), message);
    }
}

TEST(TextLimits, AnEmptyTextEndsTheGameWithSdlTtfsMessage)
{
    start_clean();
    const char *message = "Font error: ./font.ttf cannot render \"\": Text has zero width";
    EXPECT_EXIT(expect_to_die([] { draw_banner("", make_color(255, 255, 255)); }),
                ::testing::ExitedWithCode(1), message);
    EXPECT_EXIT(expect_to_die([] { draw_panel_text("", PANEL_RIGHT); }),
                ::testing::ExitedWithCode(1), message);
    EXPECT_EXIT(expect_to_die([] { print_panel(PANEL_LEFT, "%s", ""); }),
                ::testing::ExitedWithCode(1), message);
}

TEST(TextLimits, ATextThatCannotBeFormattedNamesItsFormat)
{
    start_clean();
    // A wide character the C locale cannot write makes vasprintf fail.
    EXPECT_EXIT(expect_to_die([] { print_panel(PANEL_LEFT, "LEVEL %ls", L"\u263a"); }),
                ::testing::ExitedWithCode(1), "Text too long to print out: LEVEL %ls");
}

struct PanelCase {
    int selector;
    int parity;
    int panel_x;
};

// The selectors 7 and -1 are expected to land in the right panel, just as PANEL_RIGHT does.
const PanelCase PANEL_CASES[] = {
    {PANEL_LEFT, 1, LEFT_PANEL_X},   {PANEL_LEFT, 0, LEFT_PANEL_X}, {PANEL_RIGHT, 1, RIGHT_PANEL_X},
    {PANEL_RIGHT, 0, RIGHT_PANEL_X}, {7, 1, RIGHT_PANEL_X},         {-1, 0, RIGHT_PANEL_X},
};

TEST(PanelText, IsCentredInItsPanelRoundingDownOverARefilledStrip)
{
    for (const PanelCase &c : PANEL_CASES) {
        std::string text = text_with_parity(SMALL_FONT_POINTS, c.parity);
        Size s = measure(SMALL_FONT_POINTS, text);
        start_clean();
        SDL_Surface *screen_before = copy_surface(get_screen());
        SDL_Surface *expected = copy_surface(get_back_buffer());
        // The expected strip is as wide as the panel and as high as the text. In a 92 pixel panel
        // a text 31 wide starts at 61 / 2, which is 30, leaving the odd pixel on its right; the
        // even parity cases have no remainder.
        fill_background(expected, c.panel_x, PANEL_TEXT_Y, PANEL_WIDTH, s.h);
        blit_text(expected, SMALL_FONT_POINTS, text, PANEL_TEXT,
                  c.panel_x + (PANEL_WIDTH - s.w) / 2, PANEL_TEXT_Y);

        draw_panel_text(text.c_str(), c.selector);

        std::string what = "\"" + text + "\" (width " + std::to_string(s.w) + ") with selector " +
                           std::to_string(c.selector);
        EXPECT_EQ(count_differences(expected, get_back_buffer()), 0) << what;
        // Panel text must stay in the back buffer until a flush, so the display may not change
        // here.
        EXPECT_EQ(count_differences(screen_before, get_screen()), 0)
            << what << " reached the display";
        // This must stop the test on failure, because the first entry is read below.
        ASSERT_EQ(dirty_rects().count, 1) << what;
        SDL_Rect strip = {static_cast<Sint16>(c.panel_x), PANEL_TEXT_Y, PANEL_WIDTH,
                          static_cast<Uint16>(s.h)};
        EXPECT_EQ(describe(strip), describe(dirty_rects().rects[0])) << what;
        SDL_FreeSurface(expected);
        SDL_FreeSurface(screen_before);
    }
}

TEST(PanelText, AShorterTextLeavesNoTraceOfTheLongerOne)
{
    start_clean();
    // Without a wider first text there would be nothing left over for the second to cover.
    ASSERT_GT(measure(SMALL_FONT_POINTS, "10").w, measure(SMALL_FONT_POINTS, "9").w);
    Size s = measure(SMALL_FONT_POINTS, "9");
    SDL_Surface *expected = copy_surface(get_back_buffer());
    blit_text(expected, SMALL_FONT_POINTS, "9", PANEL_TEXT, RIGHT_PANEL_X + (PANEL_WIDTH - s.w) / 2,
              PANEL_TEXT_Y);

    print_panel(PANEL_RIGHT, "%d", 10);
    print_panel(PANEL_RIGHT, "%d", 9);

    EXPECT_EQ(count_differences(expected, get_back_buffer()), 0);
    // Both calls list the same rectangle, since it depends on the panel and the text height and
    // not on the text's width; the repeated entry is kept, not merged.
    ASSERT_EQ(dirty_rects().count, 2);
    EXPECT_EQ(describe(dirty_rects().rects[0]), describe(dirty_rects().rects[1]));
    SDL_FreeSurface(expected);
}

TEST(PanelText, PrintPanelFormatsLikePrintf)
{
    start_clean();
    SDL_Surface *expected = copy_surface(get_back_buffer());
    Size s = measure(SMALL_FONT_POINTS, "LEVEL 37");
    fill_background(expected, LEFT_PANEL_X, PANEL_TEXT_Y, PANEL_WIDTH, s.h);
    blit_text(expected, SMALL_FONT_POINTS, "LEVEL 37", PANEL_TEXT, (PANEL_WIDTH - s.w) / 2,
              PANEL_TEXT_Y);

    print_panel(PANEL_LEFT, "LEVEL %d", 37);

    EXPECT_EQ(count_differences(expected, get_back_buffer()), 0);
    SDL_FreeSurface(expected);
}

TEST(Banner, IsCentredRoundingDownAndShownAtOnceBypassingTheBackBuffer)
{
    for (int parity = 0; parity < 2; ++parity) {
        std::string text = text_with_parity(LARGE_FONT_POINTS, parity);
        Size s = measure(LARGE_FONT_POINTS, text);
        start_clean();
        print_panel(PANEL_LEFT, "LEVEL %d", 1); // a pending entry the banner must leave alone
        SDL_Surface *back_before = copy_surface(get_back_buffer());
        SDL_Surface *expected = copy_surface(get_screen());
        SDL_Color colour = make_color(40, 60, 200);
        // Each half is rounded separately, unlike in the panels: on a 640 pixel screen a text 101
        // wide starts at 320 - 50, which is 270, where (640 - 101) / 2 would give 269.
        blit_text(expected, LARGE_FONT_POINTS, text, colour, SCREEN_WIDTH / 2 - s.w / 2,
                  SCREEN_HEIGHT / 2 - s.h / 2);
        // Copied by value, so it still holds the old entry if draw_banner alters the list.
        SDL_Rect pending = dirty_rects().rects[0];

        draw_banner(text.c_str(), colour);

        std::string what = "\"" + text + "\" (width " + std::to_string(s.w) + ")";
        EXPECT_EQ(count_differences(expected, get_screen()), 0) << what;
        EXPECT_EQ(update_log.update_rect_calls, 1) << what << " not shown at once";
        // SDL_UpdateRect takes four zeros to mean the whole surface.
        for (int v : update_log.last_update_rect)
            EXPECT_EQ(v, 0) << what << " shown in part, not as the whole display";
        EXPECT_EQ(update_log.update_rects_calls, 0) << what;
        EXPECT_EQ(count_differences(back_before, get_back_buffer()), 0) << what;
        ASSERT_EQ(dirty_rects().count, 1) << what;
        EXPECT_EQ(describe(pending), describe(dirty_rects().rects[0])) << what;
        SDL_FreeSurface(back_before);
        SDL_FreeSurface(expected);
    }
}

TEST(Banner, StaysThroughAnEmptyFlushAndGoesWithTheWholeScreenFlush)
{
    start_clean();
    SDL_Surface *plain = copy_surface(get_screen());
    draw_banner("PAUSE", make_color(255, 255, 255));
    SDL_Surface *with_banner = copy_surface(get_screen());
    // If the banner changed nothing, the comparisons below would hold without proving anything.
    ASSERT_GT(count_differences(plain, with_banner), 0);

    // The banner adds no dirty entry, so this flush has nothing to copy over it. The full flush
    // then brings back the back buffer, which the banner bypassed, and so wipes it.
    flush_dirty();
    EXPECT_EQ(count_differences(with_banner, get_screen()), 0);
    flush_full_screen();
    EXPECT_EQ(count_differences(plain, get_screen()), 0);
    SDL_FreeSurface(plain);
    SDL_FreeSurface(with_banner);
}

} // namespace
