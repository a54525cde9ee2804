#include "flow/startup.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "base/random.h"
#include "gfx/display.h"
#include "gfx/text.h"
#include "platform/audio.h"
#include "platform/input.h"

// The handheld's own menu; a test build points these at a folder of its own.
#ifndef QUILLVEX_MENU_DIR
#define QUILLVEX_MENU_DIR "/usr/gp2x"
#endif
#ifndef QUILLVEX_MENU_PROGRAM
#define QUILLVEX_MENU_PROGRAM "/usr/gp2x/gp2xmenu"
#endif
static const char MENU_DIR[] = QUILLVEX_MENU_DIR;
static const char MENU_PROGRAM[] = QUILLVEX_MENU_PROGRAM;

SDL_Joystick *joystick_handle;

void seed_random()
{
    init_genrand(static_cast<uint32_t>(time(nullptr)));
}

void start_up()
{
    seed_random();
    init_video();
    joystick_handle = SDL_JoystickOpen(0);
    puts("Joy inicializado: ");
    if (!joystick_handle)
        puts("Joyerror: ");
    // Tests read these lines through a pipe while the game keeps running.
    fflush(stdout);
    clear_joystick_state();
    init_fonts();
    init_audio();
    clear_back_buffer();
    flush_dirty();
}

void return_to_menu()
{
    if (chdir(MENU_DIR) != 0) {
        // The menu program is started all the same; it may not need its folder.
    }
    execl(MENU_PROGRAM, MENU_PROGRAM, static_cast<char *>(nullptr));
    exit(0);
}
