// The frame the game's pictures are judged by: a level's first frame the way an attempt starts
// it, with a discus in flight beside the ball, seven lives and the full clock. Drawn by
// gfx_snapshot and by the PortMaster port's screenshot.
#pragma once

#include "sim/world.h"

// Loads the level into world and composes its frame on the back buffer; the screen is left
// to the caller (copy_dirty_to_screen). After init_video and init_fonts.
void draw_snapshot_frame(World &world, int level);
