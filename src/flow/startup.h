// Start-up in its fixed order, and the hand-over to the handheld's menu program on leaving.
#pragma once

#include "SDL.h"

// Joystick 0, or null when it could not be opened. Opening it makes the handheld's buttons
// arrive as joystick events; nothing reads it after start-up.
extern SDL_Joystick *joystick_handle;

// Seeds random_below with the current time in seconds. First thing at start-up.
void seed_random();
// Brings every subsystem up: random seed, video, joystick, fonts, audio, cleared screen.
// The entry point, once. Every failure ends in fatal.
void start_up();
// Changes to the menu's folder and becomes the menu program; exits with status 0 if that fails.
[[noreturn]] void return_to_menu();
