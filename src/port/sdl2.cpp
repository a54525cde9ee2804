// SDL 2: the same game, its picture scaled to the screen (sdl2_window.cpp), with game pads.
#include "port/backend.h"

#include <cstdio>
#include <cstring>

#include "SDL_mixer.h"
#include "port/sdl2_window.h"
#include "port/video_driver.h"
#include "system/system.h"

const int SDL_BACKEND = 2;

// SDL_HINT_POLL_SENTINEL of SDL 2.0.18 on.
static const char POLL_SENTINEL_HINT[] = "SDL_POLL_SENTINEL";
// More video drivers than any SDL 2 build has.
static const int MAX_VIDEO_DRIVERS = 32;

// Mappings a player brings, beside the game, in the form of SDL's own list.
static const char PAD_MAPPINGS_FILE[] = "gamecontrollerdb.txt";
// A mapping line is shorter than this; a longer one is damaged.
static const int MAPPING_LINE_MAX = 1024;

// True for a line of the file that names no platform or this one: the file holds every
// platform's mappings, as SDL_GameControllerAddMappingsFromFile takes them.
static bool for_this_platform(const char *line)
{
    const char *platform = strstr(line, "platform:");
    if (!platform)
        return true;
    const char *name = SDL_GetPlatform();
    size_t length = strlen(name);
    return strncmp(platform + strlen("platform:"), name, length) == 0 &&
           (platform[strlen("platform:") + length] == ',' ||
            platform[strlen("platform:") + length] == '\0');
}

// Adds the file's mappings one line at a time (SDL's own reader passes over a damaged line in
// silence); the first damaged line is named on standard error and the rest still count.
static void add_pad_mappings(const char *path)
{
    FILE *file = fopen(path, "r");
    if (!file)
        return;
    char line[MAPPING_LINE_MAX];
    int number = 0;
    bool told = false;
    while (fgets(line, sizeof line, file)) {
        ++number;
        size_t length = strlen(line);
        bool whole = length > 0 && (line[length - 1] == '\n' || feof(file));
        line[strcspn(line, "\r\n")] = '\0';
        if (whole && (line[0] == '\0' || line[0] == '#' || !for_this_platform(line)))
            continue;
        if (whole && SDL_GameControllerAddMapping(line) >= 0)
            continue;
        if (!told)
            fprintf(stderr, "%s:%d: not a mapping the game can use: %s\n", path, number,
                    whole ? SDL_GetError() : "the line is too long");
        told = true;
        // The rest of a line too long to read at once.
        while (!whole && fgets(line, sizeof line, file))
            whole = strchr(line, '\n') != nullptr;
    }
    fclose(file);
}

bool start_sdl()
{
    // The game takes SIGINT and SIGTERM itself (platform/events.h); SDL 2 has no crash handler.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Without this SDL 2 opens an OpenGL context to decide how to back a window surface: a
    // dozen threads and a hundred megabytes for a picture it then copies with the CPU anyway.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // SDL 2 would end a drain of the queue at a marker of its own, leaving events queued after
    // the last pump for the next drain; SDL 1.2 drains until the queue is empty.
    // Named by its text: SDL 2.0.14's headers (Debian 11's, which the handhelds' builds use)
    // have no name for it, and the firmware's newer SDL has the marker all the same.
    SDL_SetHint(POLL_SENTINEL_HINT, "0");
    if (SDL_Init(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) != 0)
        return false;
    // SDL has read SDL_GAMECONTROLLERCONFIG; the players' own file adds to its built-in list.
    add_pad_mappings(PAD_MAPPINGS_FILE);
    static const char *drivers[MAX_VIDEO_DRIVERS];
    int count = 0;
    while (count < SDL_GetNumVideoDrivers() && count < MAX_VIDEO_DRIVERS) {
        drivers[count] = SDL_GetVideoDriver(count);
        ++count;
    }
    if (!start_video(drivers, count))
        return false;
    end_on_lost_display();
    return true;
}

// SDL reads a pad's state as it opens it, before it counts it as a pad, so what is held down
// then (in a browser, the press that made the pad known) would never be heard: it is queued
// as the pad's own events.
static void queue_held_state(SDL_GameController *pad)
{
    SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
    for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b) {
        SDL_GameControllerButton button = static_cast<SDL_GameControllerButton>(b);
        if (!SDL_GameControllerGetButton(pad, button))
            continue;
        SDL_Event e = {};
        e.type = SDL_CONTROLLERBUTTONDOWN;
        e.cbutton.which = id;
        e.cbutton.button = static_cast<Uint8>(b);
        e.cbutton.state = SDL_PRESSED;
        SDL_PushEvent(&e);
    }
    static const SDL_GameControllerAxis STICK[2] = {SDL_CONTROLLER_AXIS_LEFTX,
                                                    SDL_CONTROLLER_AXIS_LEFTY};
    for (SDL_GameControllerAxis axis : STICK) {
        Sint16 value = SDL_GameControllerGetAxis(pad, axis);
        if (value == 0)
            continue;
        SDL_Event e = {};
        e.type = SDL_CONTROLLERAXISMOTION;
        e.caxis.which = id;
        e.caxis.axis = static_cast<Uint8>(axis);
        e.caxis.value = value;
        SDL_PushEvent(&e);
    }
}

// A pad SDL cannot open is left alone, as a pad it does not know is.
static void open_pad(int device)
{
    SDL_GameController *pad = SDL_GameControllerOpen(device);
    if (pad)
        queue_held_state(pad);
}

// A pad is opened when it comes (at start-up too: SDL reports the pads present as added) and
// closed when it goes; the game hears of that through pad_event.
static bool absorb_pad_event(const SDL_Event &event)
{
    switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED:
        open_pad(event.cdevice.which);
        return true;
    case SDL_CONTROLLERDEVICEREMOVED:
        SDL_GameControllerClose(SDL_GameControllerFromInstanceID(event.cdevice.which));
        return false;
    case SDL_CONTROLLERDEVICEREMAPPED:
        return true;
    // A pad's raw numbers are not the handheld's: it is read as a pad only.
    case SDL_JOYAXISMOTION:
        return SDL_GameControllerFromInstanceID(event.jaxis.which) != nullptr;
    case SDL_JOYBALLMOTION:
        return SDL_GameControllerFromInstanceID(event.jball.which) != nullptr;
    case SDL_JOYHATMOTION:
        return SDL_GameControllerFromInstanceID(event.jhat.which) != nullptr;
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP:
        return SDL_GameControllerFromInstanceID(event.jbutton.which) != nullptr;
    default:
        return false;
    }
}

// SDL 2 repeats a held key as more key-downs; SDL 1.2 sends one per press, key repeat being off.
bool absorb_event(const SDL_Event &event)
{
    if (event.type == SDL_KEYDOWN)
        return event.key.repeat != 0 || absorb_window_event(event);
    return absorb_window_event(event) || absorb_pad_event(event);
}

bool set_color_key(SDL_Surface *picture, Uint32 key)
{
    return SDL_SetColorKey(picture, SDL_TRUE, key) == 0 &&
           SDL_SetSurfaceRLE(picture, SDL_TRUE) == 0;
}

SDL_Color opaque_color(Uint8 r, Uint8 g, Uint8 b)
{
    SDL_Color c;
    c.r = r;
    c.g = g;
    c.b = b;
    c.a = SDL_ALPHA_OPAQUE;
    return c;
}

void set_palette(SDL_Surface *surface, const SDL_Palette *palette)
{
    SDL_SetPaletteColors(surface->format->palette, palette->colors, 0, palette->ncolors);
}

// SDL2_mixer plays modules through libmodplug, louder than SDL 1.2's MikMod at the same
// setting and on a curve that bends at half its range. Measured on the game's module (RMS of a
// whole loop, alike in every band below 2 kHz): modplug sounds as MikMod at v when given
// r / MODPLUG_SHARE, where r = v * MODPLUG_GAIN / MODPLUG_GAIN_SCALE with its part above
// MIX_MAX_VOLUME scaled by 16 / 11; the gain and the share round to the nearest.
static const int MODPLUG_GAIN = 166;
static const int MODPLUG_GAIN_SCALE = 128;
static const int MODPLUG_UPPER_SLOPE_NUM = 16;
static const int MODPLUG_UPPER_SLOPE_DEN = 11;
static const int MODPLUG_SHARE = 2;

int mixer_music_volume(int v)
{
    int r = (MODPLUG_GAIN * v + MODPLUG_GAIN_SCALE / 2) / MODPLUG_GAIN_SCALE;
    if (r > MIX_MAX_VOLUME)
        r = MIX_MAX_VOLUME +
            (r - MIX_MAX_VOLUME) * MODPLUG_UPPER_SLOPE_NUM / MODPLUG_UPPER_SLOPE_DEN;
    return (r + MODPLUG_SHARE / 2) / MODPLUG_SHARE;
}

void set_music_volume(int v)
{
    Mix_VolumeMusic(mixer_music_volume(v));
}

bool have_audio_driver()
{
    return SDL_GetCurrentAudioDriver() != nullptr;
}

bool queue_event(SDL_Event *event)
{
    return SDL_PushEvent(event) == 1;
}

// A browser page offers the file as a download (web.cpp).
#ifndef __EMSCRIPTEN__
void offer_file(const char *)
{
}
#endif

static PadInput pad_button(Uint8 button)
{
    switch (button) {
    case SDL_CONTROLLER_BUTTON_A:
        return PAD_SOUTH;
    case SDL_CONTROLLER_BUTTON_START:
        return PAD_START;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
        return PAD_LEFT_SHOULDER;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
        return PAD_RIGHT_SHOULDER;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
        return PAD_DPAD_UP;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
        return PAD_DPAD_DOWN;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
        return PAD_DPAD_LEFT;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
        return PAD_DPAD_RIGHT;
    default:
        return PAD_OTHER;
    }
}

static PadInput pad_axis(Uint8 axis)
{
    switch (axis) {
    case SDL_CONTROLLER_AXIS_LEFTX:
        return PAD_STICK_X;
    case SDL_CONTROLLER_AXIS_LEFTY:
        return PAD_STICK_Y;
    default:
        return PAD_OTHER;
    }
}

PadEvent pad_event(const SDL_Event &event)
{
    switch (event.type) {
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        return {pad_button(event.cbutton.button), static_cast<int>(event.cbutton.which),
                event.type == SDL_CONTROLLERBUTTONDOWN};
    case SDL_CONTROLLERAXISMOTION:
        return {pad_axis(event.caxis.axis), static_cast<int>(event.caxis.which), event.caxis.value};
    case SDL_CONTROLLERDEVICEREMOVED:
        return {PAD_REMOVED, static_cast<int>(event.cdevice.which), 0};
    default:
        return {PAD_NONE, 0, 0};
    }
}
