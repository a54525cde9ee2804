#include "gfx/render.h"

#include "gfx/display.h"
#include "sim/world.h"

static const int LIVES_PANEL_X = 558;
static const int LIVES_PANEL_Y = 48;
static const int LIVES_PER_ROW = 3;
static const int LIVES_PANEL_MIN_SLOTS = 9;

void draw_tile(int x, int y, int image)
{
    SDL_Rect r = make_rect(x + FIELD_ORIGIN_X, y + FIELD_ORIGIN_Y, CELL_SIZE, CELL_SIZE);
    SDL_BlitSurface(images[image], nullptr, get_back_buffer(), &r);
    add_dirty_rect(r);
}

static void draw_dirty_cells()
{
    for (int i = 0; i < GRID_SIZE; ++i) {
        for (int j = 0; j < GRID_SIZE; ++j) {
            int cell = i + GRID_SIZE * j;
            if (!world.dirty[cell])
                continue;
            draw_tile(CELL_SIZE * i, CELL_SIZE * j, world.walls[cell]);
            world.dirty[cell] = 0;
        }
    }
}

static void draw_actor(const Actor &a, int image)
{
    draw_tile(a.x - HALF_CELL, a.y - HALF_CELL, image);
}

static int discus_image(int32_t dir)
{
    return dir == DIR_UP || dir == DIR_DOWN ? IMAGE_DISCUS_V : IMAGE_DISCUS_H;
}

void draw_world()
{
    draw_dirty_cells();
    for (int k = 0; k < world.robot_top; ++k)
        if (world.robots[k].alive)
            draw_actor(world.robots[k], IMAGE_ROBOT);
    for (int k = 0; k < world.discus_top; ++k)
        if (world.discuses[k].alive)
            draw_actor(world.discuses[k], discus_image(world.discuses[k].dir));
    if (world.player.alive)
        draw_actor(world.player, IMAGE_BALL);
    flush_dirty();
}

static void blit_icon(int image, int x, int y)
{
    SDL_Rect r = make_rect(x, y, CELL_SIZE, CELL_SIZE);
    SDL_BlitSurface(images[image], nullptr, get_back_buffer(), &r);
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
