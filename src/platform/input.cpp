#include "platform/input.h"

#include <cstdlib>

#include "SDL_mixer.h"
#include "flow/screens.h"
#include "gfx/display.h"
#include "platform/events.h"

int InputFlags;
int joystick_held[3][3];
int volume = VOLUME_MAX;

// The cell of joystick_held each d-pad button owns, by button number.
static const int DPAD_DX[8] = {0, -1, -1, -1, 0, 1, 1, 1};
static const int DPAD_DY[8] = {-1, -1, 0, 1, 1, 1, 0, -1};

static const int DIRECTION_UP = 1;
static const int DIRECTION_DOWN = 2;
static const int DIRECTION_LEFT = 3;
static const int DIRECTION_RIGHT = 4;

void clear_input_flags()
{
    InputFlags = 0;
}

void clear_joystick_state()
{
    for (auto &row : joystick_held)
        for (int &cell : row)
            cell = 0;
}

void set_joystick_button(SDL_Event event, int held)
{
    int b = event.jbutton.button;
    if (b < 0 || b > JOY_UP_RIGHT)
        return;
    joystick_held[DPAD_DY[b] + 1][DPAD_DX[b] + 1] = held;
}

static int button_held(int b)
{
    return joystick_held[DPAD_DY[b] + 1][DPAD_DX[b] + 1];
}

// A diagonal counts for one of its directions unless the button of its other direction is
// also held, so rolling the thumb from a diagonal onto a side turns cleanly.
int joystick_direction(int which)
{
    int b0 = button_held(JOY_UP), b1 = button_held(JOY_UP_LEFT), b2 = button_held(JOY_LEFT);
    int b3 = button_held(JOY_DOWN_LEFT), b4 = button_held(JOY_DOWN);
    int b5 = button_held(JOY_DOWN_RIGHT), b6 = button_held(JOY_RIGHT);
    int b7 = button_held(JOY_UP_RIGHT);
    switch (which) {
    case DIRECTION_UP:
        return b0 | (b1 & !b2) | (b7 & !b6);
    case DIRECTION_DOWN:
        return b4 | (b3 & !b2) | (b5 & !b6);
    case DIRECTION_LEFT:
        return b2 | (b1 & !b0) | (b3 & !b4);
    case DIRECTION_RIGHT:
        return b6 | (b7 & !b0) | (b5 & !b4);
    default:
        return 0;
    }
}

void adjust_volume(int button)
{
    if (button == JOY_VOLUME_UP)
        volume += VOLUME_STEP;
    if (button == JOY_VOLUME_DOWN)
        volume -= VOLUME_STEP;
    if (volume <= 0)
        volume = 0;
    if (volume > VOLUME_MAX)
        volume = VOLUME_MAX;
    // Passed on unscaled and even when unchanged: the mixer plays at 128 until the first press.
    Mix_VolumeMusic(volume);
}

static void set_flag(int flag, int on)
{
    if (on)
        InputFlags |= flag;
    else
        InputFlags &= ~flag;
}

// Any joystick button event rewrites all four bits from the d-pad alone, arrow keys or not.
static void take_directions_from_joystick()
{
    set_flag(INPUT_UP, joystick_direction(DIRECTION_UP));
    set_flag(INPUT_DOWN, joystick_direction(DIRECTION_DOWN));
    set_flag(INPUT_LEFT, joystick_direction(DIRECTION_LEFT));
    set_flag(INPUT_RIGHT, joystick_direction(DIRECTION_RIGHT));
}

static int arrow_flag(SDLKey key)
{
    switch (key) {
    case SDLK_UP:
        return INPUT_UP;
    case SDLK_DOWN:
        return INPUT_DOWN;
    case SDLK_LEFT:
        return INPUT_LEFT;
    case SDLK_RIGHT:
        return INPUT_RIGHT;
    default:
        return 0;
    }
}

static void handle_button_down(const SDL_Event &event, int &pause_requested, int &quit_requested)
{
    int b = event.jbutton.button;
    set_joystick_button(event, 1);
    if (b == JOY_VOLUME_UP || b == JOY_VOLUME_DOWN)
        adjust_volume(b);
    take_directions_from_joystick();
    if (b == JOY_QUIT) {
        quit_requested = 1;
        pause_requested = 0;
    }
    if (!quit_requested && b == JOY_ACTION)
        pause_requested = 1;
}

static void handle_key_down(SDLKey key, int &pause_requested, int &quit_requested)
{
    int flag = arrow_flag(key);
    if (flag) {
        InputFlags |= flag;
    } else if (key == SDLK_F2) {
        save_screenshot();
    } else if (key == SDLK_ESCAPE) {
        quit_requested = 1;
        pause_requested = 0;
    } else if (key == SDLK_SPACE && !quit_requested) {
        pause_requested = 1;
    }
}

// Within one drain a quit cancels an earlier pause request and blocks later ones.
static void drain_events(int &pause_requested, int &quit_requested)
{
    SDL_Event event;
    while (poll_event(&event)) {
        switch (event.type) {
        case SDL_QUIT:
            exit(0);
        case SDL_JOYBUTTONDOWN:
            handle_button_down(event, pause_requested, quit_requested);
            break;
        case SDL_JOYBUTTONUP:
            set_joystick_button(event, 0);
            take_directions_from_joystick();
            break;
        case SDL_KEYDOWN:
            handle_key_down(event.key.keysym.sym, pause_requested, quit_requested);
            break;
        case SDL_KEYUP:
            InputFlags &= ~arrow_flag(event.key.keysym.sym);
            break;
        default:
            break;
        }
    }
}

int read_input()
{
    int pause_requested = 0;
    int quit_requested = 0;
    drain_events(pause_requested, quit_requested);
    if (pause_requested)
        run_pause(pause_requested, quit_requested);
    return quit_requested ? -1 : InputFlags;
}
