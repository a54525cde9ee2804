#include "base/random.h"

#include <random>

static std::mt19937 generator;

void init_genrand(uint32_t seed)
{
    generator.seed(seed);
}

int32_t random_below(int32_t n)
{
    return static_cast<int32_t>((generator() >> 1) % static_cast<uint32_t>(n));
}
