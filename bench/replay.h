// Scripted attempts for the benchmarks and the instruction counter: a level, a seed and a
// script of held directions that keeps the ball alive, stepped the way the play loop steps
// them, on a private display at the handheld's 16 or a desktop's 32 bits per pixel.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "flow/game.h"

// The levels with a script in bench/scripts: map 0 on pass 0 with few robots, then map 0 and
// the crowded map 7 on pass 5, with every robot they mark.
constexpr int REPLAY_LEVELS[] = {1, 51, 58};

struct Replay {
    int level;
    uint32_t seed;
    std::vector<int> flags; // one InputFlag set per tick
    size_t tick;            // ticks run since the attempt started
    Game game;              // the attempt the script plays, stepped by the attempt's own calls
};

// The script kept for level (one of REPLAY_LEVELS); ends the program when it is missing.
Replay load_replay(int level);
// Seeds the generator, loads the level and starts the attempt's clock on the script's time.
void start_attempt(Replay &r);
// The attempt's first frame as the play loop draws it: clear, level text, lives, the maze.
void draw_first_frame(Replay &r);
// One simulation tick with the script's next flags; false, doing nothing, at the script's end.
bool sim_tick(Replay &r);
// The attempt's clock, at 16 ms a tick of the script.
void update_clock(Replay &r);
// Input, simulation, sounds, clock and drawing: one whole tick of the attempt.
bool whole_tick(Replay &r);
// Starts SDL on a private X server of that depth (16 or 32 bits per pixel), with the game's
// own pictures and font; a different depth restarts SDL on another server.
void use_display(int bits_per_pixel);
