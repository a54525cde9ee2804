// Preloaded, beside exec_through_emulator, into the ARM programs the handheld launcher starts;
// only the game calls what it wraps. At the game's first poll of SDL's events it attaches a
// virtual joystick laid out as a handheld's own buttons (SDL has no mapping for it: only the
// firmware's, in SDL_GAMECONTROLLERCONFIG, makes it a pad), then plays SCRIPT on it, timed from
// then, as a player's thumbs would. At the script's pictures it saves what the game's window
// shows into the folder SCRIPTED_PAD_PICTURES names, as NAME.bmp; whatever goes wrong is
// written to NAME.error there instead, for the test to tell.
//
// SDL is not linked: bash and the firmware's tools get this library too, and never call it.
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

#include "SDL.h"

namespace {

// The stand-in handheld's buttons, in the order its raw numbers go, and its d-pad on a hat.
const int BUTTON_A = 3;
const int BUTTON_START = 7;
const int BUTTONS = 12;

enum Act { PRESS, RELEASE, HAT, PICTURE };

struct Step {
    Uint32 at_ms;
    Act act;
    int value;        // the button, or the hat's position
    const char *name; // the picture's
};

// The title, an attempt started with A and steered a little way (the robots, seeded by the
// test's fixed clock, are still far off), the level quit with Start, and the game left with
// Start from the title it goes back to.
const Step SCRIPT[] = {
    {1500, PICTURE, 0, "title"},
    {2000, PRESS, BUTTON_A, nullptr},
    {2150, RELEASE, BUTTON_A, nullptr},
    {2600, HAT, SDL_HAT_RIGHT, nullptr},
    {3100, HAT, SDL_HAT_UP, nullptr},
    {3600, HAT, SDL_HAT_CENTERED, nullptr},
    {3800, PICTURE, 0, "play"},
    {4000, PRESS, BUTTON_START, nullptr},
    {4150, RELEASE, BUTTON_START, nullptr},
    {5500, PICTURE, 0, "quit"},
    {6000, PRESS, BUTTON_START, nullptr},
    {6150, RELEASE, BUTTON_START, nullptr},
};

template <class F>
F sdl(const char *name)
{
    return reinterpret_cast<F>(dlsym(RTLD_DEFAULT, name));
}

SDL_Window *window;
SDL_Joystick *pad;
Uint32 started_ms;
size_t next_step;

void note_error(const char *name, const char *what)
{
    const char *folder = getenv("SCRIPTED_PAD_PICTURES");
    char path[4096];
    snprintf(path, sizeof path, "%s/%s.error", folder ? folder : ".", name);
    if (FILE *f = fopen(path, "w")) {
        fprintf(f, "%s: %s\n", what, sdl<const char *(*)()>("SDL_GetError")());
        fclose(f);
    }
}

void save_picture(const char *name)
{
    SDL_Surface *surface =
        window ? sdl<SDL_Surface *(*)(SDL_Window *)>("SDL_GetWindowSurface")(window) : nullptr;
    if (!surface) {
        note_error(name, "no window surface");
        return;
    }
    char path[4096];
    snprintf(path, sizeof path, "%s/%s.bmp", getenv("SCRIPTED_PAD_PICTURES"), name);
    SDL_RWops *file = sdl<SDL_RWops *(*)(const char *, const char *)>("SDL_RWFromFile")(path, "wb");
    if (!file || sdl<int (*)(SDL_Surface *, SDL_RWops *, int)>("SDL_SaveBMP_RW")(surface, file, 1))
        note_error(name, "not saved");
}

// What was played when, into steps.txt beside the pictures, for a test that fails to show.
void note_step(const Step &step, Uint32 now)
{
    static const char *const ACTS[] = {"press", "release", "hat", "picture"};
    char path[4096];
    snprintf(path, sizeof path, "%s/steps.txt", getenv("SCRIPTED_PAD_PICTURES"));
    if (FILE *f = fopen(path, "a")) {
        fprintf(f, "%u ms: %s %d %s\n", now, ACTS[step.act], step.value,
                step.name ? step.name : "");
        fclose(f);
    }
}

void play_step(const Step &step)
{
    using SetButton = int (*)(SDL_Joystick *, int, Uint8);
    switch (step.act) {
    case PRESS:
    case RELEASE:
        sdl<SetButton>("SDL_JoystickSetVirtualButton")(pad, step.value, step.act == PRESS);
        break;
    case HAT:
        sdl<SetButton>("SDL_JoystickSetVirtualHat")(pad, 0, static_cast<Uint8>(step.value));
        break;
    case PICTURE:
        save_picture(step.name);
        break;
    }
}

void attach_pad()
{
    int device = sdl<int (*)(SDL_JoystickType, int, int, int)>("SDL_JoystickAttachVirtual")(
        SDL_JOYSTICK_TYPE_UNKNOWN, 0, BUTTONS, 1);
    pad = device < 0 ? nullptr : sdl<SDL_Joystick *(*)(int)>("SDL_JoystickOpen")(device);
    if (!pad)
        note_error("pad", "not attached");
    started_ms = sdl<Uint32 (*)()>("SDL_GetTicks")();
}

} // namespace

extern "C" SDL_Window *SDL_CreateWindow(const char *title, int x, int y, int w, int h, Uint32 flags)
{
    using Real = SDL_Window *(*)(const char *, int, int, int, int, Uint32);
    static Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "SDL_CreateWindow"));
    window = real(title, x, y, w, h, flags);
    return window;
}

extern "C" int SDL_PollEvent(SDL_Event *event)
{
    using Real = int (*)(SDL_Event *);
    static Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "SDL_PollEvent"));
    static bool attached = false;
    if (!attached) {
        attached = true;
        attach_pad();
    }
    // One step a poll, each poll pumping SDL's events: a press and its release in one would
    // never be seen.
    Uint32 now = sdl<Uint32 (*)()>("SDL_GetTicks")() - started_ms;
    if (pad && next_step < sizeof SCRIPT / sizeof SCRIPT[0] && SCRIPT[next_step].at_ms <= now) {
        note_step(SCRIPT[next_step], now);
        play_step(SCRIPT[next_step++]);
    }
    return real(event);
}
