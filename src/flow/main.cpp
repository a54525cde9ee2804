// Quillvex: roll the ball through the maze and clear it of robots before the clock runs out.

#include "SDL.h"
#include "flow/startup.h"

int main(int, char **)
{
    start_up();
    SDL_Event event;
    while (SDL_WaitEvent(&event)) {
        if (event.type == SDL_QUIT)
            break;
    }
    SDL_Quit();
    return_to_menu();
}
