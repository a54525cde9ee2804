// The two services every module leans on: the random sequence and the fatal-error exit.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>

#include "base/fatal.h"
#include "base/random.h"
#include "sim/sim.h"

// The simulation this file draws, or whose random generator it draws from.
static World world;

// The published MT19937 reference: init_genrand(world.random, 5489) starts 3499211612, 581869302,
// 3890346734, 3586334585, 545404204; random_below keeps the top 31 bits, so a modulus of
// INT32_MAX returns them unchanged (none of these is 2^31 - 1).
TEST(RandomBelow, FollowsTheReferenceGenerator)
{
    const uint32_t reference[] = {3499211612u, 581869302u, 3890346734u, 3586334585u, 545404204u};
    init_genrand(world.random, 5489);
    for (uint32_t r : reference)
        EXPECT_EQ(random_below(world.random, INT32_MAX), static_cast<int32_t>(r >> 1));
    // The 10000th output of the reference generator from the same seed.
    init_genrand(world.random, 5489);
    for (int k = 1; k < 10000; ++k)
        random_below(world.random, INT32_MAX);
    EXPECT_EQ(random_below(world.random, INT32_MAX), static_cast<int32_t>(4123659995u >> 1));
}

TEST(RandomBelow, TakesTheShiftedOutputModuloN)
{
    init_genrand(world.random, 5489);
    EXPECT_EQ(random_below(world.random, 3), static_cast<int32_t>((3499211612u >> 1) % 3));
    EXPECT_EQ(random_below(world.random, 26), static_cast<int32_t>((581869302u >> 1) % 26));
    EXPECT_EQ(random_below(world.random, 1), 0);
}

struct FatalCase {
    const char *name;
    void (*call)();
    const char *stderr_pattern;
};

// An invalid wide character cannot be formatted in the C locale, so vasprintf fails.
static const wchar_t UNPRINTABLE[] = {static_cast<wchar_t>(0xD800), 0};

TEST(Fatal, WritesOneLineAndExitsWithStatusOne)
{
    const FatalCase cases[] = {
        {"plain", [] { fatal("Too many robots"); }, "^Too many robots\n$"},
        {"placeholders", [] { fatal("Error loading image %s: %s", "./wall.png", "gone"); },
         "^Error loading image \\./wall\\.png: gone\n$"},
        {"numbers", [] { fatal("Font is too big (%dx%d)", 640, 53); },
         "^Font is too big \\(640x53\\)\n$"},
        {"unformattable", [] { fatal("Bad %ls", UNPRINTABLE); },
         "^Error too long to print out: Bad %ls\n$"},
    };
    for (const FatalCase &c : cases)
        EXPECT_EXIT(c.call(), ::testing::ExitedWithCode(1), c.stderr_pattern) << c.name;
}
