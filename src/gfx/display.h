// The display: SDL start-up, the 640x480 screen, the back buffer every frame is composed on,
// the six pictures, the list of changed rectangles, and screenshots. Owned by display.cpp.
#pragma once

#include "SDL.h"
#include "base/random.h"
#include "sim/sim.h"

constexpr int SCREEN_WIDTH = 640;
constexpr int SCREEN_HEIGHT = 480;
// The maze between two side panels, centred from top to bottom.
constexpr int PANEL_WIDTH = 92;
constexpr int FIELD_ORIGIN_X = PANEL_WIDTH;
constexpr int FIELD_ORIGIN_Y = (SCREEN_HEIGHT - GRID_SIZE * CELL_SIZE) / 2;
constexpr int LEFT_PANEL_X = 0;
constexpr int RIGHT_PANEL_X = FIELD_ORIGIN_X + GRID_SIZE * CELL_SIZE;
static_assert(RIGHT_PANEL_X + PANEL_WIDTH == SCREEN_WIDTH,
              "the panels and the maze fill the width");
constexpr int MAX_DIRTY_RECTS = 512;

struct Rgb {
    Uint8 r, g, b;
};
constexpr Rgb BACKGROUND_COLOR = {0, 255, 192};
constexpr Rgb COLOR_KEY = {252, 252, 252};
constexpr Rgb MESSAGE_COLOR = {250, 16, 0}; // the title and result banners
constexpr Rgb PANEL_TEXT_COLOR = MESSAGE_COLOR;
constexpr Rgb PAUSE_COLOR = {0, 168, 224};

enum ImageId {
    IMAGE_FLOOR = 0,
    IMAGE_WALL = 1,
    IMAGE_ROBOT = 2,
    IMAGE_BALL = 3,
    IMAGE_DISCUS_H = 4,
    IMAGE_DISCUS_V = 5,
    IMAGE_COUNT = 6
};

// Back-buffer rectangles that differ from what the display shows, in the order added.
struct DirtyRects {
    int count;
    SDL_Rect rects[MAX_DIRTY_RECTS];
};

// A picture in the display's format. Read by the maze renderer.
SDL_Surface *picture(ImageId id);
// The rectangles listed so far. Changed only through the calls below.
const DirtyRects &dirty_rects();

// A rectangle with each value stored in its 16-bit field, as SDL keeps them.
SDL_Rect make_rect(int x, int y, int w, int h);
// Starts all of SDL, registers SDL_Quit, sets the video mode, makes the back buffer, loads the
// pictures. Start-up, once. Every failure is fatal.
void init_video();
// Frees the pictures and the back buffer, so that after SDL_Quit init_video can start again
// (the bench, changing the display's depth). The game never calls it.
void close_video();
// Fills the back buffer with BACKGROUND_COLOR; the whole screen becomes the only dirty entry.
void clear_back_buffer();
// Appends a copy of r. A full list collapses to the whole-screen rectangle.
void add_dirty_rect(const SDL_Rect &r);
// Fills a back-buffer rectangle with BACKGROUND_COLOR and lists the part actually filled.
void fill_background_rect(int x, int y, int w, int h);
// Copies every listed rectangle from the back buffer to the screen, each pixel once however
// they overlap, and clips the entries to the screen; no update, list kept.
void copy_dirty_to_screen();
// Copies, updates the listed rectangles on the display, empties the list.
void flush_dirty();
// Shows the whole back buffer, wiping anything drawn straight onto the screen.
void flush_full_screen();
// Writes the screen to a new BMP named by eight letters drawn from random (the simulation's
// generator, so robots and names share one sequence); failures are silent. F2 in play.
void save_screenshot(Random &random);
SDL_Surface *get_screen();
SDL_Surface *get_back_buffer();
