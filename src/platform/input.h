// Keyboard and joystick events turned into held directions and the controls of each screen.
// One binding table maps keys and buttons to controls; play, the pause and the message
// screens all read it, each giving the controls its own meaning.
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

// What a bound key or button asks for; each screen decides what that means there.
enum Control {
    CONTROL_NONE = 0,
    CONTROL_UP, // arrow keys: held directions during play and the pause
    CONTROL_DOWN,
    CONTROL_LEFT,
    CONTROL_RIGHT,
    CONTROL_DPAD,      // d-pad buttons: the same through the held-button grid
    CONTROL_ACTION,    // pause, resume, or go on from a message screen
    CONTROL_START,     // go on from a message screen
    CONTROL_BACK,      // quit the level; leave from the title; go on from a result screen
    CONTROL_QUIT,      // quit the level; leave from any message screen
    CONTROL_VOLUME_UP, // music volume, during play and on message screens
    CONTROL_VOLUME_DOWN,
    CONTROL_SCREENSHOT, // during play
};

enum BindingKind { BIND_KEY, BIND_BUTTON };

struct Binding {
    BindingKind kind;
    int code; // an SDLKey, or a joystick button number
    Control control;
    const char *label; // as the controls table in README.md names the key or button
};

// Every binding, one line each. Read by control_of and by the README check.
extern const Binding BINDINGS[];
extern const int BINDING_COUNT;

// The selector joystick_direction takes: one of the four directions the d-pad folds into.
enum DpadDirection { DPAD_UP = 1, DPAD_DOWN = 2, DPAD_LEFT = 3, DPAD_RIGHT = 4 };

// The held directions, a set of InputFlag bits. Follows the keys and buttons during play only:
// the pause and the message screens leave it alone, so a direction let go there still counts
// as held until it is pressed and let go again in play. Cleared at the start of every attempt.
extern HeldDirections held_directions;
// Held state of the d-pad buttons, indexed [dy + 1][dx + 1]; the centre is never set. Changed
// during play only, as held_directions is.
extern bool joystick_held[3][3];

// The control bound to a key or button press, CONTROL_NONE for anything else.
Control pressed_control(const SDL_Event &event);
// The rule of play: arrows set and clear their own bits, every joystick button event rewrites
// all four from the d-pad. The play loop, for every event it drains.
void follow_held_directions(const SDL_Event &event);
// Forgets every held direction. Play loop, at the start of every attempt.
void clear_held_directions();
// Records every joystick button as released. Start-up, once.
void clear_joystick_state();
// Stores held for d-pad buttons 0 to 7; ignores every other button.
void set_joystick_button(const SDL_Event &event, bool held);
// True when that direction counts as held on the d-pad.
bool joystick_direction(DpadDirection which);
