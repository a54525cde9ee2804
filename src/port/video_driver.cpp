#include "port/video_driver.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "SDL.h"
#include "system/system.h"

static const char DRIVER_VARIABLE[] = "SDL_VIDEODRIVER";
// SDL 2's evdev is its dummy driver reading the keyboard devices.
static const char *const UNSEEN_DRIVERS[] = {"dummy", "offscreen", "evdev", "aalib", "caca"};

// libX11 opens an input method as SDL's video starts; with none named it opens its own, which
// parses the locale's whole Compose table (half a megabyte for UTF-8, about 10 ms), and so does
// @im=none. The game reads key presses, never text: where the player names no input method, the
// start names one that no server holds, so libX11 opens none and reads no table. The player's
// own choice is left alone, and the name is gone again once the video has started.
static const char INPUT_METHOD_VARIABLE[] = "XMODIFIERS";
static const char NO_INPUT_METHOD[] = "@im=keys-only";

static bool start_video_subsystem()
{
    const char *named = getenv(INPUT_METHOD_VARIABLE);
    bool none_named = !named || !*named;
    bool was_empty = named && !*named;
    if (none_named)
        set_environment(INPUT_METHOD_VARIABLE, NO_INPUT_METHOD);
    bool started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    if (none_named)
        set_environment(INPUT_METHOD_VARIABLE, was_empty ? "" : nullptr);
    return started;
}

static bool shows_the_game(const char *driver)
{
    for (const char *unseen : UNSEEN_DRIVERS)
        if (strcmp(driver, unseen) == 0)
            return false;
    return true;
}

bool start_video(const char *const *drivers, int count)
{
    const char *named = getenv(DRIVER_VARIABLE);
    if (named && *named)
        return start_video_subsystem();
    // The first is the desktop's usual display, whose error says most.
    static char first_error[256];
    first_error[0] = '\0';
    for (int k = 0; k < count; ++k) {
        if (!shows_the_game(drivers[k]))
            continue;
        // SDL reads the driver's name from the environment alone (SDL 2.0.14's hint too).
        set_environment(DRIVER_VARIABLE, drivers[k]);
        bool started = start_video_subsystem();
        set_environment(DRIVER_VARIABLE, nullptr);
        if (started)
            return true;
        if (!first_error[0])
            snprintf(first_error, sizeof first_error, "%s", SDL_GetError());
        // SDL 1.2 over SDL 2 counts a failed start as started, and the next would pass.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    SDL_SetError("%s", first_error[0] ? first_error : "No available video device");
    return false;
}
