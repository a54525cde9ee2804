// The game's arithmetic around an attempt: the 60-second clock, lives, bonus lives and how an
// attempt settles into the next level and lives. Pure functions, no state of their own.
#pragma once

#include <cstdint>

#include "base/sound.h"

// How an attempt ended, which decides the next message screen.
enum OutcomeKind {
    OUTCOME_TITLE,     // game over or quit: the title screen
    OUTCOME_LIFE_LOST, // lost a life, some remain
    OUTCOME_WON,       // the maze is clear
};

struct Outcome {
    OutcomeKind kind;
    int seconds_left; // on the clock at a win, 1 to 59; 0 otherwise
};

constexpr Outcome TITLE_OUTCOME = {OUTCOME_TITLE, 0};

constexpr int START_LEVEL = 1;
constexpr int START_LIVES = 9;
constexpr int MAX_LIVES = 45;
constexpr int LEVEL_SECONDS = 60;

// Seconds the clock shows after elapsed_ms of play: LEVEL_SECONDS counting down, never below 0
// (a process stopped for longer than the time left must not show a negative clock).
int seconds_left_after(uint32_t elapsed_ms);
// Smallest divisor of n from 2 up to its square root, else n.
int smallest_divisor(int n);
// Prime factors of n counted with multiplicity, 0 for n <= 1.
int count_prime_factors(int n);

// What an ended attempt leaves: the next screen's outcome, the game values, the sound to play.
struct Settlement {
    Outcome outcome;
    int level;
    int lives;
    bool plays_sound;
    SoundId sound; // when plays_sound
};

// An attempt at level with lives that ended with seconds_left on the clock and the ball alive
// or not. A time-out wins over a lost ball or a cleared maze on the same tick; the last life
// lost ends the game; a win moves on a level and adds prime factors minus one, up to MAX_LIVES.
Settlement settle_attempt(int level, int lives, int seconds_left, bool ball_alive);
// A game given up: back to the first level with full lives, no sound.
Settlement end_of_game();
