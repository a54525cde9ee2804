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

// What read_input returns instead of the held directions (which are 0 to 15).
constexpr int INPUT_QUIT = -1;  // Escape or the quit button during this drain
constexpr int INPUT_PAUSE = -2; // a pause was asked for and nothing quit

// The held directions, a set of InputFlag bits. Follows the keys and buttons during play and
// the pause, and their releases everywhere; cleared at the start of every attempt.
extern int InputFlags;
// Held state of the d-pad buttons, indexed [dy + 1][dx + 1]; the centre is never set.
extern int joystick_held[3][3];

// Drains every pending event during play: held directions, screenshots, volume, and the quit
// and pause requests. Returns INPUT_QUIT, INPUT_PAUSE or InputFlags. SDL_QUIT exits the
// process with status 0. Play loop, once per tick; the caller runs the pause.
int read_input();
// The control bound to a key or button press, CONTROL_NONE for anything else.
Control pressed_control(const SDL_Event &event);
// Lets the held directions follow an arrow key or d-pad event, pressed or released, as play
// would; other keys and buttons leave them alone. The pause.
void follow_directions(const SDL_Event &event);
// The same for releases only. The message screens, where presses do nothing to play.
void follow_direction_release(const SDL_Event &event);
// Forgets every held direction. Play loop, at the start of every attempt.
void clear_input_flags();
// Records every joystick button as released. Start-up, once.
void clear_joystick_state();
// Stores held for d-pad buttons 0 to 7; ignores every other button.
void set_joystick_button(SDL_Event event, int held);
// 1 when that direction (a DpadDirection) counts as held on the d-pad; 0 for anything else.
int joystick_direction(int which);
