#include "platform/events.h"

#include <signal.h>

#include "port/backend.h"
#include "system/system.h"

static volatile sig_atomic_t quit_signalled;

static void record_quit_signal(int)
{
    quit_signalled = 1;
}

void catch_quit_signals()
{
    take_quit_signals(record_quit_signal);
}

bool poll_event(SDL_Event *event)
{
    if (quit_signalled) {
        // Behind whatever is already queued, where SDL's own handler would have put it. A full
        // queue refuses it: the signal stays recorded and the next poll, with room made by
        // this one, tries again.
        SDL_Event quit;
        quit.type = SDL_QUIT;
        if (queue_event(&quit))
            quit_signalled = 0;
    }
    while (SDL_PollEvent(event))
        if (!absorb_event(*event))
            return true;
    return false;
}
