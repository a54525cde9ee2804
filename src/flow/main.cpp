// Quillvex: roll the ball through the maze and clear it of robots before the clock runs out.

#include "SDL.h"
#include "flow/play.h"
#include "flow/screens.h"
#include "flow/startup.h"
#include "sim/rules.h"

int main(int, char **)
{
    start_up();
    // play_level resets level and lives whenever it sends the player back to the title.
    int outcome = OUTCOME_TITLE;
    while (show_message_screen(outcome))
        outcome = play_level();
    SDL_Quit();
    return_to_menu();
}
