#include "gfx/text.h"

#include <cstdlib>

#include "SDL_ttf.h"
#include "flow/fatal.h"

static const char FONT_FILE[] = "./font.ttf";

static TTF_Font *large_font;
static TTF_Font *small_font;

static TTF_Font *open_font(int points)
{
    TTF_Font *font = TTF_OpenFont(FONT_FILE, points);
    if (!font)
        fatal("Font error: %s", SDL_GetError());
    return font;
}

void init_fonts()
{
    if (TTF_Init() < 0)
        fatal("Font error: %s", SDL_GetError());
    large_font = open_font(LARGE_FONT_POINTS);
    small_font = open_font(SMALL_FONT_POINTS);
    atexit(close_fonts);
}

void close_fonts()
{
    TTF_CloseFont(large_font);
    large_font = nullptr;
    TTF_CloseFont(small_font);
    small_font = nullptr;
    TTF_Quit();
}
