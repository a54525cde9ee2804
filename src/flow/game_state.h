// The game as one value: the screen it is on, the level and lives, the attempt under way with
// its clock, the simulation's World, the keys held and the music volume. main owns the one Game
// of the run; every screen and host takes it as an argument.
#pragma once

#include <cstdint>

#include "base/input_flags.h"
#include "platform/input.h"
#include "sim/rules.h"
#include "sim/sim.h"

enum Screen {
    SCREEN_TITLE,
    SCREEN_ATTEMPT,
    SCREEN_PAUSE,
    SCREEN_RESULT, // of an attempt that lost a life or won the level
    SCREEN_COUNT
};

// The clock and frames of the attempt being played.
struct Attempt {
    uint32_t clock_start;  // when the 60 seconds began, moved on by the time that does not count
    uint32_t input_start;  // when this tick's input began; the drain and the pause do not count
    uint32_t stopped_seen; // stopped_ms_total() when the clock last left stopped time out
    int seconds_left;      // as the right panel shows it; CLOCK_SENTINEL before the first tick
    int frames_to_skip;    // frames the pacer found late, left undrawn one per tick
};

// The sounds a step started, in order: the tick's, the clock's and the settlement's.
struct StepSounds {
    int count;
    SoundId ids[MAX_TICK_SOUNDS + 2];
};

struct Game {
    Screen screen;
    Outcome outcome; // of the last attempt, which the message screen shows
    bool banner_due; // the message screen's banner is shown at its first step
    int level;       // the level being played, from 1
    int lives;       // START_LIVES at the start of a game, at most MAX_LIVES after a win
    Attempt attempt;
    World world;
    StepSounds sounds; // of the last step, each already handed to the mixer
    // The keys and buttons held, followed during play only: the pause and the message screens
    // leave them alone, so a direction let go there counts as held until pressed and let go
    // again in play. The directions are cleared at each attempt's start, the d-pad at the game's.
    HeldInput held;
    int volume; // the music volume setting, 0 to VOLUME_MAX
};

// What the host does after a step.
enum StepResult {
    STEP_AGAIN,  // step again at once
    STEP_SHOWN,  // a banner went up and the screen moved on in the same step: step again at
                 // once, but a host that paints per frame lets the banner be seen first
    STEP_DREW,   // a frame was drawn: wait for the tick's deadline, then step again
    STEP_PAUSED, // the pause: nap PAUSE_SLEEP_MS, then step again
    STEP_IDLE,   // a message screen found no event: nap where sleep is precise, then step
    STEP_EXIT,   // the quit event came during play or the pause: end the program, status 0
    STEP_LEAVE,  // the player leaves from a message screen: hand the device back to the menu
};

constexpr int CLOCK_SENTINEL = 1000; // never a clock value, so the first tick shows the clock
constexpr int PAUSE_SLEEP_MS = 10;
// Between empty polls where sleeping is precise: as long as the pause naps, under a frame.
constexpr uint32_t SCREEN_NAP_MS = 10;
