#include "snapshot_frame.h"

#include "gfx/display.h"
#include "gfx/render.h"
#include "gfx/text.h"
#include "sim/actors.h"
#include "sim/levels.h"

static const int SNAPSHOT_LIVES = 7;
static const int SNAPSHOT_SECONDS = 60;

// A discus just launched into the first open cell beside the ball, so its picture shows too.
static void launch_beside_ball(World &world)
{
    for (Direction d : DIRECTIONS) {
        int32_t x = world.player.x, y = world.player.y;
        advance(x, y, d, CELL_SIZE);
        if (in_playfield(x, y) && !world.walls[cell_of(x) + GRID_SIZE * cell_of(y)]) {
            world.discuses[0] = {x, y, d, 1};
            world.discus_top = 1;
            return;
        }
    }
}

void draw_snapshot_frame(World &world, int level)
{
    load_level(world, level);
    launch_beside_ball(world);
    clear_back_buffer();
    print_panel(PANEL_LEFT, "LEVEL %d", level);
    draw_lives_panel(SNAPSHOT_LIVES);
    print_panel(PANEL_RIGHT, "%d", SNAPSHOT_SECONDS);
    draw_world(world);
}
