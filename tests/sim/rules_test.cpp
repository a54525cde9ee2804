// The attempt's arithmetic without a display: the clock, bonus lives and settlement.
#include "base/sound.h"
#include "sim/rules.h"
#include "gtest/gtest.h"

namespace {

TEST(Clock, CountsDownWholeSecondsAndNeverBelowZero)
{
    const struct {
        uint32_t elapsed_ms;
        int shown;
    } cases[] = {{0, 60},    {999, 60},  {1000, 59},       {59999, 1},
                 {60000, 0}, {88000, 0}, {4000000000u, 0}, {0xFFFFFFFFu, 0}};
    for (const auto &c : cases)
        EXPECT_EQ(seconds_left_after(c.elapsed_ms), c.shown) << c.elapsed_ms;
}

TEST(BonusLives, PrimeFactorsCountedWithMultiplicity)
{
    const struct {
        int n, factors;
    } cases[] = {{-3, 0}, {0, 0},  {1, 0},  {2, 1},  {3, 1},  {7, 1},   {13, 1},
                 {97, 1}, {4, 2},  {6, 2},  {9, 2},  {25, 2}, {8, 3},   {12, 3},
                 {20, 3}, {16, 4}, {36, 4}, {48, 5}, {64, 6}, {1000, 6}};
    for (const auto &c : cases)
        EXPECT_EQ(count_prime_factors(c.n), c.factors) << c.n;
}

TEST(BonusLives, SmallestDivisorUpToTheSquareRoot)
{
    const struct {
        int n, divisor;
    } cases[] = {{2, 2},  {3, 3},  {4, 2},  {7, 7},  {9, 3},
                 {15, 3}, {25, 5}, {49, 7}, {77, 7}, {97, 97}};
    for (const auto &c : cases)
        EXPECT_EQ(smallest_divisor(c.n), c.divisor) << c.n;
}

TEST(Settlement, AnAttemptSettlesIntoOutcomeLevelLivesAndSound)
{
    const struct {
        const char *name;
        int level, lives, seconds_left, ball_alive;
        Settlement expected;
    } cases[] = {
        {"win to a prime level", 1, 9, 40, 1, {40, 2, 9, NO_SOUND}},
        {"win to level 4 adds a life", 3, 9, 12, 1, {12, 4, 10, NO_SOUND}},
        {"win to level 8 adds two", 7, 9, 1, 1, {1, 8, 11, NO_SOUND}},
        {"bonus stops at the cap", 7, 44, 5, 1, {5, 8, MAX_LIVES, NO_SOUND}},
        {"a prime level at the cap", 12, 45, 5, 1, {5, 13, MAX_LIVES, NO_SOUND}},
        {"ball lost", 5, 9, 30, 0, {OUTCOME_LIFE_LOST, 5, 8, SOUND_BALL}},
        {"last ball lost", 5, 1, 30, 0, {OUTCOME_TITLE, START_LEVEL, START_LIVES, SOUND_BALL}},
        {"time-out", 5, 9, 0, 1, {OUTCOME_LIFE_LOST, 5, 8, SOUND_TIMEUP}},
        {"time-out beats a lost ball", 5, 9, 0, 0, {OUTCOME_LIFE_LOST, 5, 8, SOUND_TIMEUP}},
        {"time-out with the last life",
         5,
         1,
         0,
         1,
         {OUTCOME_TITLE, START_LEVEL, START_LIVES, SOUND_TIMEUP}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Settlement s = settle_attempt(c.level, c.lives, c.seconds_left, c.ball_alive);
        EXPECT_EQ(s.outcome, c.expected.outcome);
        EXPECT_EQ(s.level, c.expected.level);
        EXPECT_EQ(s.lives, c.expected.lives);
        EXPECT_EQ(s.sound, c.expected.sound);
    }
    Settlement quit = end_of_game();
    EXPECT_EQ(quit.outcome, OUTCOME_TITLE);
    EXPECT_EQ(quit.level, START_LEVEL);
    EXPECT_EQ(quit.lives, START_LIVES);
    EXPECT_EQ(quit.sound, NO_SOUND);
}

} // namespace
