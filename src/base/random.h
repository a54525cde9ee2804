// The game's random number generator: MT19937, seeded once at start-up. Each simulation owns
// one; robots draw their turns from it and screenshots their names, so both share a sequence.
#pragma once

#include <cstdint>
#include <random>

using Random = std::mt19937;

// Seeds the generator as the reference init_genrand does. Start-up, the trace tool, the tests.
void init_genrand(Random &random, uint32_t seed);

// The next 32-bit output shifted right by one, modulo n (n > 0). Robots and screenshots.
int32_t random_below(Random &random, int32_t n);
