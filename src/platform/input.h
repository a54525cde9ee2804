// Keyboard and joystick events turned into held directions and controls. One binding table
// maps keys and buttons to controls; each screen gives the controls its own meaning in a table
// of its own (src/flow/controls.h). A new input device maps onto the same controls.
#pragma once

#include "base/input_flags.h"

union SDL_Event;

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
    CONTROL_UP, // arrow keys: held directions during play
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
    CONTROL_SCREENSHOT,  // during play
    CONTROL_FULL_SCREEN, // full screen or a window, on every screen
    CONTROL_CLOSE,       // the quit event (the window closed, a quit signal): bound to nothing
    CONTROL_FOCUS_LOST,  // another window took the focus: bound to nothing
};

// A key with Alt held is bound apart from the key alone (BIND_ALT_KEY), ahead of it.
enum BindingKind { BIND_KEY, BIND_ALT_KEY, BIND_BUTTON, BIND_PAD };

struct Binding {
    BindingKind kind;
    int code; // an SDLKey, a joystick button number, or a pad's PadInput (port/backend.h)
    Control control;
    const char *label; // as the controls tables of the documents name the key or button
};

// Every binding, one line each. Read by pressed_control and by the documents' check.
extern const Binding BINDINGS[];
extern const int BINDING_COUNT;

// The selector joystick_direction takes: one of the four directions the d-pad folds into.
enum DpadDirection { DPAD_UP = 1, DPAD_DOWN = 2, DPAD_LEFT = 3, DPAD_RIGHT = 4 };

// Pads played at once; a further one is not read until one of these is pulled out.
constexpr int MAX_PADS = 4;
// How far the stick goes before it asks for a direction, of 32767.
constexpr int STICK_DEAD_ZONE = 8000;

// What one pad holds: its d-pad's buttons and where its stick points, -1, 0 or 1 on each axis.
struct PadHeld {
    bool plugged;
    int pad; // as the port names it
    bool up, down, left, right;
    int stick_x, stick_y;
};

// What the keys and buttons held down come to. The game owns one (Game::held) and passes it
// to the calls below; nothing here keeps state of its own.
struct HeldInput {
    HeldDirections directions; // InputFlag bits
    // The d-pad buttons held, indexed [dy + 1][dx + 1]; the centre is never set.
    bool dpad[3][3];
    // The pads hold cells of the same grid: the sides with their d-pads, one with each stick.
    PadHeld pads[MAX_PADS];
};

// The control bound to a key or button press, CONTROL_CLOSE for the quit event,
// CONTROL_FOCUS_LOST for the window losing the focus, CONTROL_NONE for anything else.
Control pressed_control(const SDL_Event &event);
// The rule of play: arrows set and clear their own bits, every joystick button event and every
// change of where a pad points rewrites all four from the d-pad and the pads. Returns the
// directions held after the event.
HeldDirections follow_held_directions(HeldInput &held, const SDL_Event &event);
// Stores the button's state for d-pad buttons 0 to 7; ignores every other button.
void set_joystick_button(HeldInput &held, const SDL_Event &event, bool down);
// True when that direction counts as held on the d-pad, the cells the pads point at held too.
bool joystick_direction(const HeldInput &held, DpadDirection which);
