// Preloaded into the game by quillvex-startup-time: the first single-rectangle display
// update is the title banner (start-up itself flushes through SDL_UpdateRects), so once it
// is done the probe writes the monotonic time to the pipe named by QUILLVEX_PROBE_FD and
// ends the game there.
#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>

#include "SDL.h"

extern "C" void SDL_UpdateRect(SDL_Surface *screen, Sint32 x, Sint32 y, Uint32 w, Uint32 h)
{
    using Real = void (*)(SDL_Surface *, Sint32, Sint32, Uint32, Uint32);
    Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "SDL_UpdateRect"));
    real(screen, x, y, w, h);
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    const char *fd = getenv("QUILLVEX_PROBE_FD");
    if (fd && write(atoi(fd), &now, sizeof now) != sizeof now)
        _exit(3);
    _exit(0);
}
