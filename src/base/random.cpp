#include "base/random.h"

void init_genrand(Random &random, uint32_t seed)
{
    random.seed(seed);
}

int32_t random_below(Random &random, int32_t n)
{
    return static_cast<int32_t>((random() >> 1) % static_cast<uint32_t>(n));
}
