// Quillvex in a browser page: the same game, stepped from the page's animation frames.
#include "SDL.h"
#include "flow/browser_host.h"
#include "flow/game.h"
#include "flow/pacer.h"
#include "flow/startup.h"
#include "port/browser.h"

// The one game of the page, in static storage like every other part of the game's state.
static Game game;

static void frame()
{
    StepResult r = browser_frame(game, clock_now());
    if (r != STEP_EXIT && r != STEP_LEAVE)
        return;
    // Escape on the title, as on the desktop: there is no menu to go back to, so the page says
    // the game has ended.
    end_animation_frames();
    SDL_Quit();
}

static void hidden(bool now_hidden)
{
    if (now_hidden)
        browser_hidden(clock_now());
    else
        browser_shown(game, clock_now());
}

int main(int, char **)
{
    start_up(game.world.random);
    start_game(game);
    browser_host_start(clock_now());
    run_animation_frames(frame, hidden);
    return 0;
}
