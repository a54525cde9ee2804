#include "gfx/text.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "SDL_ttf.h"
#include "base/asset_files.h"
#include "base/fatal.h"
#include "gfx/display.h"
#include "port/backend.h"
#include "system/regular_file.h"

static TTF_Font *large_font;
static TTF_Font *small_font;

// Limits keep every rendered text strictly inside the screen or its panel column.
static const int BANNER_MAX_W = SCREEN_WIDTH - 1;
static const int BANNER_MAX_H = SCREEN_HEIGHT - 1;
static const int PANEL_TEXT_MAX_W = PANEL_WIDTH - 1;
static const int PANEL_TEXT_MAX_H = SCREEN_HEIGHT - 1;

// SDL_ttf's words name neither the file nor, often, what is wrong ("Couldn't load font file").
static TTF_Font *open_font(int points)
{
    TTF_Font *font = TTF_OpenFont(FONT_FILE, points);
    if (!font)
        fatal("Font error: %s is no font SDL_ttf reads at %d points (%s)", FONT_FILE, points,
              SDL_GetError());
    return font;
}

// Closes both sizes and shuts SDL_ttf down. Exit handler.
static void close_fonts()
{
    TTF_CloseFont(large_font);
    large_font = nullptr;
    TTF_CloseFont(small_font);
    small_font = nullptr;
    TTF_Quit();
}

void init_fonts()
{
    if (TTF_Init() < 0)
        fatal("Font error: %s", SDL_GetError());
    if (const char *kind = not_a_regular_file(FONT_FILE))
        fatal("Font error: %s is %s, not a regular file", FONT_FILE, kind);
    if (const char *why = cannot_open(FONT_FILE))
        fatal("Font error: %s", why);
    large_font = open_font(LARGE_FONT_POINTS);
    small_font = open_font(SMALL_FONT_POINTS);
    atexit(close_fonts);
}

SDL_Color make_color(int r, int g, int b)
{
    return opaque_color(static_cast<Uint8>(r), static_cast<Uint8>(g), static_cast<Uint8>(b));
}

SDL_Color make_color(Rgb c)
{
    return make_color(c.r, c.g, c.b);
}

// A damaged font can give a text no height or less (a negative line height), and SDL_ttf would
// then ask for a surface of that size and fail for want of memory. An empty text, of no width,
// SDL_ttf refuses itself, in its words, when it renders it.
static void measure(TTF_Font *font, const char *text, int &w, int &h)
{
    if (TTF_SizeText(font, text, &w, &h) < 0)
        fatal("Font error: %s cannot measure \"%s\": %s", FONT_FILE, text, SDL_GetError());
    if (w < 0 || (w > 0 && h <= 0))
        fatal("Font error: %s measures \"%s\" as %dx%d pixels", FONT_FILE, text, w, h);
}

static SDL_Surface *render(TTF_Font *font, const char *text, SDL_Color color)
{
    SDL_Surface *s = TTF_RenderText_Blended(font, text, color);
    if (!s)
        fatal("Font error: %s cannot render \"%s\": %s", FONT_FILE, text, SDL_GetError());
    return s;
}

void draw_banner(const char *text, SDL_Color color)
{
    int w, h;
    measure(large_font, text, w, h);
    if (w > BANNER_MAX_W || h > BANNER_MAX_H)
        fatal("Font is too big (%dx%d): %s draws \"%s\" larger than the screen (%dx%d at most)", w,
              h, FONT_FILE, text, BANNER_MAX_W, BANNER_MAX_H);
    SDL_Rect dest = make_rect(SCREEN_WIDTH / 2 - w / 2, SCREEN_HEIGHT / 2 - h / 2, w, h);
    SDL_Surface *rendered = render(large_font, text, color);
    SDL_Surface *screen = get_screen();
    SDL_BlitSurface(rendered, nullptr, screen, &dest);
    SDL_FreeSurface(rendered);
    present_all(screen);
}

void draw_panel_text(const char *text, int panel)
{
    int w, h;
    measure(small_font, text, w, h);
    if (w > PANEL_TEXT_MAX_W || h > PANEL_TEXT_MAX_H)
        fatal("Text %s is too big (%dx%d): %s draws it larger than its panel (%dx%d at most)", text,
              w, h, FONT_FILE, PANEL_TEXT_MAX_W, PANEL_TEXT_MAX_H);
    int panel_x = panel == PANEL_LEFT ? LEFT_PANEL_X : RIGHT_PANEL_X;
    // The whole strip goes, so a shorter text leaves nothing of a longer one behind.
    fill_background_rect(panel_x, PANEL_TEXT_Y, PANEL_WIDTH, h);
    SDL_Rect dest = make_rect(panel_x + (PANEL_WIDTH - w) / 2, PANEL_TEXT_Y, w, h);
    SDL_Surface *rendered = render(small_font, text, make_color(PANEL_TEXT_COLOR));
    SDL_BlitSurface(rendered, nullptr, get_back_buffer(), &dest);
    SDL_FreeSurface(rendered);
}

void print_panel(int panel, const char *format, ...)
{
    char *text = nullptr;
    va_list args;
    va_start(args, format);
    int length = vasprintf(&text, format, args);
    va_end(args);
    if (length < 0)
        fatal("Text too long to print out: %s", format);
    draw_panel_text(text, panel);
    free(text);
}
