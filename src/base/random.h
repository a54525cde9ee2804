// The game's one random number generator: MT19937, seeded once at start-up.
// Robots draw their turns from it and screenshots their names, so both share one sequence.
#pragma once

#include <cstdint>

// Seeds the generator as the reference init_genrand does. Called by seed_random at start-up
// and by the trace tool.
void init_genrand(uint32_t seed);

// The next 32-bit output shifted right by one, modulo n (n > 0). Robots and screenshots.
int32_t random_below(int32_t n);
