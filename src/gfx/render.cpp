#include "gfx/render.h"

static const int LIVES_PER_ROW = 3;
// The rows of balls centred across the right panel, below the clock.
static const int LIVES_PANEL_X = RIGHT_PANEL_X + (PANEL_WIDTH - LIVES_PER_ROW * CELL_SIZE) / 2;
static const int LIVES_PANEL_Y = 48;
static const int LIVES_PANEL_MIN_SLOTS = 9;

void draw_tile(int x, int y, ImageId image)
{
    SDL_Rect r = make_rect(x + FIELD_ORIGIN_X, y + FIELD_ORIGIN_Y, CELL_SIZE, CELL_SIZE);
    SDL_BlitSurface(picture(image), nullptr, get_back_buffer(), &r);
    add_dirty_rect(r);
}

static ImageId cell_image(Cell c)
{
    return c == CELL_WALL ? IMAGE_WALL : IMAGE_FLOOR;
}

static void draw_dirty_cells(World &w)
{
    for (int i = 0; i < GRID_SIZE; ++i) {
        for (int j = 0; j < GRID_SIZE; ++j) {
            int cell = i + GRID_SIZE * j;
            if (!w.dirty[cell])
                continue;
            draw_tile(CELL_SIZE * i, CELL_SIZE * j, cell_image(w.walls[cell]));
            w.dirty[cell] = false;
        }
    }
}

static void draw_actor(const Actor &a, ImageId image)
{
    draw_tile(a.x - HALF_CELL, a.y - HALF_CELL, image);
}

static ImageId discus_image(int32_t dir)
{
    return dir == DIR_UP || dir == DIR_DOWN ? IMAGE_DISCUS_V : IMAGE_DISCUS_H;
}

void draw_world(World &w)
{
    draw_dirty_cells(w);
    for (int k = 0; k < w.robot_top; ++k)
        if (w.robots[k].alive)
            draw_actor(w.robots[k], IMAGE_ROBOT);
    for (int k = 0; k < w.discus_top; ++k)
        if (w.discuses[k].alive)
            draw_actor(w.discuses[k], discus_image(w.discuses[k].dir));
    if (w.player.alive)
        draw_actor(w.player, IMAGE_BALL);
    flush_dirty();
}

static void blit_icon(ImageId image, int x, int y)
{
    SDL_Rect r = make_rect(x, y, CELL_SIZE, CELL_SIZE);
    SDL_BlitSurface(picture(image), nullptr, get_back_buffer(), &r);
}

void draw_lives_panel(int lives)
{
    int x = LIVES_PANEL_X;
    int y = LIVES_PANEL_Y;
    for (int k = 0; k < lives || k < LIVES_PANEL_MIN_SLOTS; ++k) {
        blit_icon(IMAGE_FLOOR, x, y);
        blit_icon(k < lives ? IMAGE_BALL : IMAGE_ROBOT, x, y);
        x += CELL_SIZE;
        if ((k + 1) % LIVES_PER_ROW == 0) {
            x = LIVES_PANEL_X;
            y += CELL_SIZE;
        }
    }
}
