// Drawing the maze, its actors and the lives panel onto the back buffer.
#pragma once

#include "gfx/display.h"
#include "sim/sim.h"

// Blits one picture at world point (x, y) (its top-left corner) and lists its rectangle.
void draw_tile(int x, int y, ImageId image);
// Repaints w's dirty cells column by column (clearing their marks), then live robots,
// discuses and the ball, then flushes. Play loop: at the start of every attempt and on every
// drawn tick.
void draw_world(World &w);
// Draws one ball per life (robots fill up to nine slots) in the right panel; lists nothing.
// Play loop: once per attempt, right after clear_back_buffer.
void draw_lives_panel(int lives);
