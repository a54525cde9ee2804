// The event queue as the game reads it. SDL 1.2 pushes its quit event from inside the
// SIGINT/SIGTERM handler, which hangs the game when the signal lands while the main thread
// holds the queue's lock (likely on a message screen, which polls without pause). Here the
// handler only records the signal, and the next poll queues the quit event instead.
#pragma once

union SDL_Event;

// Takes SIGINT and SIGTERM over from SDL, which installs its own handler only where a signal is
// left at its default. Start-up, before SDL starts.
void catch_quit_signals();
// SDL_PollEvent, with a quit event queued first when a signal has come in since the last
// call, passing over the events the backend absorbs. The message screens, read_input and the
// pause.
bool poll_event(SDL_Event *event);
