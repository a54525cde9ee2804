// The game as one loop of screens: the title, a level attempt, the pause and the result of an
// attempt. A host calls game_step over and over and waits between steps as each result asks;
// run_game is the native program's host, and a host that owns its own loop (a browser's
// animation frames) calls the same step.
#pragma once

#include <cstdint>

#include "base/input_flags.h"
#include "sim/rules.h"
#include "sim/world.h"

enum Screen {
    SCREEN_TITLE,
    SCREEN_ATTEMPT,
    SCREEN_PAUSE,
    SCREEN_RESULT, // of an attempt that lost a life or won the level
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
};

// What the host does after a step.
enum StepResult {
    STEP_AGAIN,  // step again at once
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

// A new game on the title screen, whose banner the first step shows; the random generator
// is seeded by the caller. Once.
void start_game(Game &g);
// The current screen's next step: one tick of an attempt, one drain of the pause, or the
// events waiting on a message screen (up to the first that answers it).
StepResult game_step(Game &g);
// The frames that the host found late and that are to be left undrawn.
void skip_frames(Game &g, int frames);
// The time from `from` to now passed without the game running (a hidden page) and does not
// count on the clock of an attempt under way; no missed ticks are run for it.
void discount_time(Game &g, uint32_t from, uint32_t now);
// The native host's wait after a step: the pacer, the pause's nap or the screen's nap.
void host_wait(Game &g, StepResult r);
// Steps and waits until the program is to end; STEP_EXIT or STEP_LEAVE. The entry point.
StepResult run_game(Game &g);
