// Start-up in its fixed order, and the hand-over to the handheld's menu program on leaving.
#pragma once

#include "base/random.h"

// Brings every subsystem up: the game's random generator seeded, video, joystick, fonts,
// audio, cleared screen. The entry point, once. Every failure ends in fatal.
void start_up(Random &random);
// Changes to the menu's folder and becomes the menu program; exits with status 0 if that fails.
[[noreturn]] void return_to_menu();
