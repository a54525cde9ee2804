// Quillvex: roll the ball through the maze and clear it of robots before the clock runs out.

#include "SDL.h"
#include "flow/game.h"
#include "flow/startup.h"

// The one game of the run, in static storage like every other part of the game's state.
static Game game;

int main(int, char **)
{
    start_up(game.world.random);
    start_game(game);
    if (run_game(game) == STEP_EXIT)
        return 0;
    SDL_Quit();
    return_to_menu();
}
