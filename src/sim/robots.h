// Robots wandering the corridors at random, and discuses in flight.
#pragma once

#include <cstdint>

#include "sim/actors.h"

constexpr int32_t ROBOT_STEP = 2;  // world units a robot moves each tick
constexpr int32_t DISCUS_STEP = 4; // world units a discus flies each tick

// True when robot r may step in d now; no side effects. Used by robot_choose and robot_step.
bool probe_robot(const World &w, int32_t r, Direction d);
// Robot r picks this tick's direction, drawing two random numbers; via for_each_robot.
void robot_choose(World &w, int32_t r);
// Robot r steps in its direction if it still may; via for_each_robot after move_player.
void robot_step(World &w, int32_t r);
// Discus k flies one step or ends where it stands; via for_each_discus.
void discus_step(World &w, int32_t k);
