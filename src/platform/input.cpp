#include "platform/input.h"

#include "SDL.h"
#include "port/backend.h"

const Binding BINDINGS[] = {
    {BIND_KEY, SDLK_UP, CONTROL_UP, "arrow keys"},
    {BIND_KEY, SDLK_DOWN, CONTROL_DOWN, "arrow keys"},
    {BIND_KEY, SDLK_LEFT, CONTROL_LEFT, "arrow keys"},
    {BIND_KEY, SDLK_RIGHT, CONTROL_RIGHT, "arrow keys"},
    {BIND_KEY, SDLK_SPACE, CONTROL_ACTION, "Space"},
    {BIND_KEY, SDLK_RETURN, CONTROL_START, "Return"},
    {BIND_KEY, SDLK_ESCAPE, CONTROL_BACK, "Escape"},
    {BIND_KEY, SDLK_F2, CONTROL_SCREENSHOT, "F2"},
    {BIND_KEY, SDLK_F11, CONTROL_FULL_SCREEN, "F11"},
    {BIND_ALT_KEY, SDLK_RETURN, CONTROL_FULL_SCREEN, "Alt+Return"},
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
    {BIND_PAD, PAD_DPAD_UP, CONTROL_DPAD, "d-pad"},
    {BIND_PAD, PAD_DPAD_DOWN, CONTROL_DPAD, "d-pad"},
    {BIND_PAD, PAD_DPAD_LEFT, CONTROL_DPAD, "d-pad"},
    {BIND_PAD, PAD_DPAD_RIGHT, CONTROL_DPAD, "d-pad"},
    {BIND_PAD, PAD_STICK_X, CONTROL_DPAD, "left stick"},
    {BIND_PAD, PAD_STICK_Y, CONTROL_DPAD, "left stick"},
    {BIND_PAD, PAD_SOUTH, CONTROL_ACTION, "A"},
    {BIND_PAD, PAD_START, CONTROL_QUIT, "Start"},
    {BIND_PAD, PAD_RIGHT_SHOULDER, CONTROL_VOLUME_UP, "right shoulder"},
    {BIND_PAD, PAD_LEFT_SHOULDER, CONTROL_VOLUME_DOWN, "left shoulder"},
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

// Whether a pad holds the cell (dx, dy): its d-pad's four buttons are the handheld's four
// sides (two held at once are two sides, as two arrows are), its stick points at one cell.
static bool pad_points_at(const PadHeld &p, int dx, int dy)
{
    bool dpad = (dx == 0 && dy == -1 && p.up) || (dx == 0 && dy == 1 && p.down) ||
                (dx == -1 && dy == 0 && p.left) || (dx == 1 && dy == 0 && p.right);
    bool stick = (p.stick_x != 0 || p.stick_y != 0) && p.stick_x == dx && p.stick_y == dy;
    return dpad || stick;
}

static bool button_held(const HeldInput &held, int b)
{
    int dx = DPAD_DX[b], dy = DPAD_DY[b];
    if (held.dpad[dy + 1][dx + 1])
        return true;
    for (const PadHeld &p : held.pads)
        if (p.plugged && pad_points_at(p, dx, dy))
            return true;
    return false;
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
    Control with_alt = (event.key.keysym.mod & KMOD_ALT) != 0
                           ? control_of(BIND_ALT_KEY, event.key.keysym.sym)
                           : CONTROL_NONE;
    return with_alt != CONTROL_NONE ? with_alt : control_of(BIND_KEY, event.key.keysym.sym);
}

Control pressed_control(const SDL_Event &event)
{
    if (event.type == SDL_QUIT)
        return CONTROL_CLOSE;
    if (focus_lost(event))
        return CONTROL_FOCUS_LOST;
    PadEvent pad = pad_event(event);
    if (pad.input != PAD_NONE)
        return pad.input != PAD_STICK_X && pad.input != PAD_STICK_Y && pad.value == 1
                   ? control_of(BIND_PAD, pad.input)
                   : CONTROL_NONE;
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

// All four bits from the d-pad and the pads alone, arrow keys or not.
static void take_directions_from_grid(HeldInput &held)
{
    set_flag(held.directions, INPUT_UP, joystick_direction(held, DPAD_UP));
    set_flag(held.directions, INPUT_DOWN, joystick_direction(held, DPAD_DOWN));
    set_flag(held.directions, INPUT_LEFT, joystick_direction(held, DPAD_LEFT));
    set_flag(held.directions, INPUT_RIGHT, joystick_direction(held, DPAD_RIGHT));
}

static void follow_button(HeldInput &held, const SDL_Event &event, bool down)
{
    set_joystick_button(held, event, down);
    take_directions_from_grid(held);
}

// The pad's place in held, taking a free one for a pad not seen before; null when all are
// taken.
static PadHeld *pad_slot(HeldInput &held, int pad)
{
    for (PadHeld &p : held.pads)
        if (p.plugged && p.pad == pad)
            return &p;
    for (PadHeld &p : held.pads)
        if (!p.plugged) {
            p = {true, pad, false, false, false, false, 0, 0};
            return &p;
        }
    return nullptr;
}

static int stick_cell(int value)
{
    if (value < -STICK_DEAD_ZONE)
        return -1;
    return value > STICK_DEAD_ZONE ? 1 : 0;
}

// A pad's d-pad, its stick or its going rewrites the four bits; its other buttons leave them.
static void follow_pad(HeldInput &held, const PadEvent &e)
{
    PadHeld *p = pad_slot(held, e.pad);
    if (!p)
        return;
    PadHeld before = *p;
    bool down = e.value != 0;
    switch (e.input) {
    case PAD_DPAD_UP:
        p->up = down;
        break;
    case PAD_DPAD_DOWN:
        p->down = down;
        break;
    case PAD_DPAD_LEFT:
        p->left = down;
        break;
    case PAD_DPAD_RIGHT:
        p->right = down;
        break;
    case PAD_STICK_X:
        p->stick_x = stick_cell(e.value);
        break;
    case PAD_STICK_Y:
        p->stick_y = stick_cell(e.value);
        break;
    case PAD_REMOVED:
        p->plugged = false;
        break;
    default:
        return;
    }
    // A stick wavering within its dead zone is no event of the d-pad's.
    if (p->plugged == before.plugged && p->up == before.up && p->down == before.down &&
        p->left == before.left && p->right == before.right && p->stick_x == before.stick_x &&
        p->stick_y == before.stick_y)
        return;
    take_directions_from_grid(held);
}

HeldDirections follow_held_directions(HeldInput &held, const SDL_Event &event)
{
    PadEvent pad = pad_event(event);
    if (pad.input != PAD_NONE) {
        follow_pad(held, pad);
        return held.directions;
    }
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
