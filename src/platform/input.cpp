#include "platform/input.h"

#include "SDL.h"

const Binding BINDINGS[] = {
    {BIND_KEY, SDLK_UP, CONTROL_UP, "arrow keys"},
    {BIND_KEY, SDLK_DOWN, CONTROL_DOWN, "arrow keys"},
    {BIND_KEY, SDLK_LEFT, CONTROL_LEFT, "arrow keys"},
    {BIND_KEY, SDLK_RIGHT, CONTROL_RIGHT, "arrow keys"},
    {BIND_KEY, SDLK_SPACE, CONTROL_ACTION, "Space"},
    {BIND_KEY, SDLK_RETURN, CONTROL_START, "Return"},
    {BIND_KEY, SDLK_ESCAPE, CONTROL_BACK, "Escape"},
    {BIND_KEY, SDLK_F2, CONTROL_SCREENSHOT, "F2"},
    {BIND_BUTTON, JOY_UP, CONTROL_DPAD, "d-pad"},
    {BIND_BUTTON, JOY_UP_LEFT, CONTROL_DPAD, "d-pad"},
    {BIND_BUTTON, JOY_LEFT, CONTROL_DPAD, "d-pad"},
    {BIND_BUTTON, JOY_DOWN_LEFT, CONTROL_DPAD, "d-pad"},
    {BIND_BUTTON, JOY_DOWN, CONTROL_DPAD, "d-pad"},
    {BIND_BUTTON, JOY_DOWN_RIGHT, CONTROL_DPAD, "d-pad"},
    {BIND_BUTTON, JOY_RIGHT, CONTROL_DPAD, "d-pad"},
    {BIND_BUTTON, JOY_UP_RIGHT, CONTROL_DPAD, "d-pad"},
    {BIND_BUTTON, JOY_QUIT, CONTROL_QUIT, "button 8"},
    {BIND_BUTTON, JOY_ACTION, CONTROL_ACTION, "button 12"},
    {BIND_BUTTON, JOY_VOLUME_UP, CONTROL_VOLUME_UP, "button 16"},
    {BIND_BUTTON, JOY_VOLUME_DOWN, CONTROL_VOLUME_DOWN, "button 17"},
};
const int BINDING_COUNT = sizeof BINDINGS / sizeof BINDINGS[0];

// The cell of HeldInput::dpad each d-pad button owns, by button number.
static const int DPAD_DX[8] = {0, -1, -1, -1, 0, 1, 1, 1};
static const int DPAD_DY[8] = {-1, -1, 0, 1, 1, 1, 0, -1};

void set_joystick_button(HeldInput &held, const SDL_Event &event, bool down)
{
    int b = event.jbutton.button;
    if (b < 0 || b > JOY_UP_RIGHT)
        return;
    held.dpad[DPAD_DY[b] + 1][DPAD_DX[b] + 1] = down;
}

static bool button_held(const HeldInput &held, int b)
{
    return held.dpad[DPAD_DY[b] + 1][DPAD_DX[b] + 1];
}

// A diagonal counts for one of its directions unless the button of its other direction is
// also held, so rolling the thumb from a diagonal onto a side turns cleanly.
bool joystick_direction(const HeldInput &held, DpadDirection which)
{
    bool b0 = button_held(held, JOY_UP), b1 = button_held(held, JOY_UP_LEFT);
    bool b2 = button_held(held, JOY_LEFT), b3 = button_held(held, JOY_DOWN_LEFT);
    bool b4 = button_held(held, JOY_DOWN), b5 = button_held(held, JOY_DOWN_RIGHT);
    bool b6 = button_held(held, JOY_RIGHT), b7 = button_held(held, JOY_UP_RIGHT);
    switch (which) {
    case DPAD_UP:
        return b0 || (b1 && !b2) || (b7 && !b6);
    case DPAD_DOWN:
        return b4 || (b3 && !b2) || (b5 && !b6);
    case DPAD_LEFT:
        return b2 || (b1 && !b0) || (b3 && !b4);
    case DPAD_RIGHT:
        return b6 || (b7 && !b0) || (b5 && !b4);
    }
    return false;
}

static Control control_of(BindingKind kind, int code)
{
    for (int k = 0; k < BINDING_COUNT; ++k)
        if (BINDINGS[k].kind == kind && BINDINGS[k].code == code)
            return BINDINGS[k].control;
    return CONTROL_NONE;
}

static Control key_control(const SDL_Event &event)
{
    return control_of(BIND_KEY, event.key.keysym.sym);
}

Control pressed_control(const SDL_Event &event)
{
    if (event.type == SDL_QUIT)
        return CONTROL_CLOSE;
    if (event.type == SDL_KEYDOWN)
        return key_control(event);
    if (event.type == SDL_JOYBUTTONDOWN)
        return control_of(BIND_BUTTON, event.jbutton.button);
    return CONTROL_NONE;
}

// The InputFlag bit of an arrow key's control, 0 for any other control.
static int arrow_flag(Control control)
{
    switch (control) {
    case CONTROL_UP:
        return INPUT_UP;
    case CONTROL_DOWN:
        return INPUT_DOWN;
    case CONTROL_LEFT:
        return INPUT_LEFT;
    case CONTROL_RIGHT:
        return INPUT_RIGHT;
    default:
        return 0;
    }
}

static void set_flag(HeldDirections &directions, int flag, bool on)
{
    if (on)
        directions |= flag;
    else
        directions &= ~flag;
}

// Any joystick button event rewrites all four bits from the d-pad alone, arrow keys or not.
static void follow_button(HeldInput &held, const SDL_Event &event, bool down)
{
    set_joystick_button(held, event, down);
    set_flag(held.directions, INPUT_UP, joystick_direction(held, DPAD_UP));
    set_flag(held.directions, INPUT_DOWN, joystick_direction(held, DPAD_DOWN));
    set_flag(held.directions, INPUT_LEFT, joystick_direction(held, DPAD_LEFT));
    set_flag(held.directions, INPUT_RIGHT, joystick_direction(held, DPAD_RIGHT));
}

HeldDirections follow_held_directions(HeldInput &held, const SDL_Event &event)
{
    switch (event.type) {
    case SDL_JOYBUTTONDOWN:
        follow_button(held, event, true);
        break;
    case SDL_JOYBUTTONUP:
        follow_button(held, event, false);
        break;
    case SDL_KEYDOWN:
        held.directions |= arrow_flag(key_control(event));
        break;
    case SDL_KEYUP:
        held.directions &= ~arrow_flag(key_control(event));
        break;
    default:
        break;
    }
    return held.directions;
}
