// The ball: remembered headings, steering at cell centres, the step and the discus launch.
#pragma once

#include <cstdint>

#include "sim/actors.h"

constexpr int32_t PLAYER_STEP = 2;      // world units the ball rolls each tick
constexpr int32_t LAUNCH_DISTANCE = 24; // a new discus starts this far ahead of the ball

// Moves d to the front of heading_history; the tick calls it for each held direction.
void push_heading(World &w, Direction d);
// True when the ball may roll one step in d; loses the ball if that step touches a robot.
bool probe_player(World &w, Direction d);
// Picks this tick's direction from heading_history, reverse last; sets turned on a change.
void steer_player(World &w);
// Rolls the ball one step and launches a discus after a turn; called after the robots choose.
void move_player(World &w);
