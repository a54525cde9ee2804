// Keyboard and joystick events turned into held directions, quit and pause requests,
// screenshots and music volume.
#pragma once

#include "SDL.h"
#include "base/input_flags.h"

// The d-pad's eight positions arrive as buttons 0 to 7; the rest of the handheld's 19 buttons.
enum JoystickButton {
    JOY_UP = 0,
    JOY_UP_LEFT = 1,
    JOY_LEFT = 2,
    JOY_DOWN_LEFT = 3,
    JOY_DOWN = 4,
    JOY_DOWN_RIGHT = 5,
    JOY_RIGHT = 6,
    JOY_UP_RIGHT = 7,
    JOY_QUIT = 8,
    JOY_ACTION = 12,
    JOY_VOLUME_UP = 16,
    JOY_VOLUME_DOWN = 17,
};

constexpr int VOLUME_MAX = 100;
constexpr int VOLUME_STEP = 10;

// The held directions, a set of InputFlag bits. Changed only by read_input's drain.
extern int InputFlags;
// Held state of the d-pad buttons, indexed [dy + 1][dx + 1]; the centre is never set.
extern int joystick_held[3][3];
// Music volume setting, 0 to 100, starting at 100.
extern int volume;

// Drains every pending event, runs the pause if one was asked for; -1 when the player quit,
// otherwise InputFlags. SDL_QUIT exits the process with status 0. Play loop, once per tick.
int read_input();
// Forgets every held direction. Play loop, at the start of every attempt.
void clear_input_flags();
// Records every joystick button as released. Start-up, once.
void clear_joystick_state();
// Stores held for d-pad buttons 0 to 7; ignores every other button. read_input.
void set_joystick_button(SDL_Event event, int held);
// 1 when direction which (1 up, 2 down, 3 left, 4 right) counts as held on the d-pad.
int joystick_direction(int which);
// Volume button 16 or 17: a step up or down, clamped, always passed to the mixer.
void adjust_volume(int button);
