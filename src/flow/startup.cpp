#include "flow/startup.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "SDL.h"
#include "base/fatal.h"
#include "base/random.h"
#include "gfx/display.h"
#include "gfx/text.h"
#include "platform/audio.h"
#include "platform/events.h"
#include "platform/standard_streams.h"
#include "system/system.h"

// The handheld's own menu; a test build points these at a folder of its own.
#ifndef QUILLVEX_MENU_DIR
#define QUILLVEX_MENU_DIR "/usr/gp2x"
#endif
#ifndef QUILLVEX_MENU_PROGRAM
#define QUILLVEX_MENU_PROGRAM "/usr/gp2x/gp2xmenu"
#endif
static const char MENU_DIR[] = QUILLVEX_MENU_DIR;
static const char MENU_PROGRAM[] = QUILLVEX_MENU_PROGRAM;

// Joystick 0, or null when it could not be opened. Opening it makes the handheld's buttons
// arrive as joystick events; nothing reads it after start-up.
static SDL_Joystick *joystick_handle;

// Seeds the generator with the current time in seconds. First thing at start-up.
static void seed_random(Random &random)
{
    init_genrand(random, static_cast<uint32_t>(time(nullptr)));
}

void start_up(Random &random)
{
    hold_standard_streams();
    // A closed standard output or a full disk fails a write; the game plays on.
    survive_failed_writes();
    also_report_fatal(show_fatal_message);
    seed_random(random);
    // SDL takes SIGINT and SIGTERM only while they are left at their defaults, so taking them
    // first keeps its handler, which can hang on the event queue's lock, out for the whole run.
    catch_quit_signals();
    init_video();
    joystick_handle = SDL_JoystickOpen(0);
    puts("Joy inicializado: ");
    if (!joystick_handle)
        puts("Joyerror: ");
    // Tests read these lines through a pipe while the game keeps running.
    fflush(stdout);
    init_fonts();
    init_audio();
    clear_back_buffer();
    flush_dirty();
}

void return_to_menu()
{
    hand_over_to_menu(MENU_DIR, MENU_PROGRAM);
}
