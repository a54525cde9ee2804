// What the in-process flow tests share: SDL on the dummy driver with the game's pictures and
// fonts, a scripted millisecond clock behind the play loop's seam, and queued events.
#pragma once

#include <functional>
#include <initializer_list>
#include <random>
#include <string>
#include <vector>

#include "SDL.h"
#include "flow/game.h"

// The clock the play loop, the pacer and the pause see. Every reading costs step ms, so the
// pacer's spin ends; a sleep or a nap moves time on by its length. The fine clock reads
// ms * 1000 + us + edge_us: the millisecond clock ticks over at edge_us within each of its
// microseconds' thousands.
struct ScriptedClock {
    Uint32 ms = 0;
    Uint32 step = 1;
    Uint32 us = 0; // within the millisecond, 0 to 999
    Uint32 edge_us = 0;
    std::vector<Uint32> sleeps;
    std::vector<Uint32> naps_us;
    std::function<void()> on_read;  // before every reading
    std::function<void()> on_sleep; // after every sleep
    std::function<void()> on_nap;   // after every nap
};
extern ScriptedClock scripted;
// Moves the scripted clock on by us microseconds.
void advance_scripted_us(Uint32 us);

// The tests' one game, as the entry point owns one.
extern Game game;
// Every sound the game's steps started since the last clear, in order.
extern std::vector<int> played_sounds;

// Begins an attempt at game.level with game.lives and steps it as the native loop does, waits
// included, until it settles or the quit event comes.
struct AttemptEnd {
    bool exited; // the quit event came: the program would end here
    Outcome outcome;
};
AttemptEnd run_attempt();
// One tick of the attempt under way, stepped as the native loop does, through the pause when
// the tick asks for one; the step's result (STEP_EXIT for the quit event). The pacer's wait
// after a drawn frame is left out. A quit of the level leaves game.screen on the title.
StepResult run_tick_of_attempt();
// Shows the message screen that follows outcome and steps it as the native loop does until it
// answers: true to play (the next attempt has begun), false to leave.
bool run_message_screen(Outcome outcome);
// A fresh attempt at level 1 under way, as the tests of one tick's input need.
void begin_test_attempt();

// Puts the scripted clock behind the seam, fresh; the game's defaults come back in reset_seam.
void use_scripted_clock();
void reset_seam();

SDL_Event key_down(int key);
SDL_Event key_up(int key);
SDL_Event button_down(int button);
SDL_Event button_up(int button);
SDL_Event quit_event();
// Queues the events in order; false when SDL's queue was full.
bool push_events(std::initializer_list<SDL_Event> events);
bool push_event(SDL_Event event);
// Empties SDL's queue without handling anything.
void discard_events();
// How many events wait in SDL's queue, looked at without taking them.
int pending_events();

// An endless, repeatable stream of presses and releases of every key and button that neither
// quits nor pauses: arrows, Return, unbound keys, the d-pad, the volume and functionless buttons.
class EventFlood {
  public:
    explicit EventFlood(unsigned seed) : rng_(seed)
    {
    }
    SDL_Event next();

  private:
    std::mt19937 rng_;
};

// Number of pixels in the area where the two surfaces of one format differ.
int differing_pixels(SDL_Surface *a, SDL_Surface *b, SDL_Rect area);
// Where draw_banner puts text: centred on the screen at the banner size of the real font.
SDL_Rect banner_rect(const char *text);
// Files in the current folder whose names end in ".bmp".
std::vector<std::string> screenshots_here();
