// Text: large banners straight onto the screen, short lines in the side panels.
#pragma once

#include "SDL.h"
#include "gfx/display.h"

constexpr int PANEL_LEFT = 0;
constexpr int PANEL_RIGHT = 1; // any nonzero selector means the right panel
constexpr int PANEL_TEXT_Y = 24;
constexpr int LARGE_FONT_POINTS = 52;
constexpr int SMALL_FONT_POINTS = 20;

// Opens the font at both sizes, then registers the exit handler that closes it. Start-up,
// after init_video.
void init_fonts();
// The SDL colour of those red, green and blue components. Banners and panel text.
SDL_Color make_color(int r, int g, int b);
// The same for one of the game's colours (display.h).
SDL_Color make_color(Rgb c);
// Centres text on the display and shows it at once; back buffer and dirty list untouched.
// Message screens and the pause.
void draw_banner(const char *text, SDL_Color color);
// Refills the panel's text strip and draws text centred in it on the back buffer.
void draw_panel_text(const char *text, int panel);
// printf-style draw_panel_text. Play loop: the level label and the clock.
void print_panel(int panel, const char *format, ...) __attribute__((format(printf, 2, 3)));
