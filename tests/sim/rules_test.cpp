// The attempt's arithmetic without a display: the clock, bonus lives and settlement.
#include "base/sound.h"
#include "sim/rules.h"
#include "gtest/gtest.h"

namespace {

TEST(Clock, CountsDownWholeSecondsAndNeverBelowZero)
{
    // Only whole elapsed seconds are taken off: 999 ms still shows 60, and 59999 ms takes off 59
    // and shows 1. The last two values exceed a signed 32-bit integer and must still give 0, not a
    // negative or wrapped count.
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
    // Repeated factors count each time: 12 = 2 * 2 * 3 gives 3 and 1000 = 2 * 2 * 2 * 5 * 5 * 5
    // gives 6. Anything below 2 gives 0.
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
    // 9, 25 and 49 need the square root itself to be tried; a search stopping just short would
    // call them prime. A prime returns itself.
    const struct {
        int n, divisor;
    } cases[] = {{2, 2},  {3, 3},  {4, 2},  {7, 7},  {9, 3},
                 {15, 3}, {25, 5}, {49, 7}, {77, 7}, {97, 97}};
    for (const auto &c : cases)
        EXPECT_EQ(smallest_divisor(c.n), c.divisor) << c.n;
}

TEST(Settlement, AnAttemptSettlesIntoOutcomeLevelLivesAndSound)
{
    const int silent = -1;
    // The bonus follows the level reached, one life less than its prime factors: 8 = 2 * 2 * 2
    // adds two, a prime adds none. From 44 lives that would make 46, so the cap cuts it. Zero
    // seconds left decides before the ball's state does.
    const struct {
        const char *name;
        int level, lives, seconds_left;
        bool ball_alive;
        OutcomeKind kind;
        int seconds_won, level_after, lives_after, sound;
    } cases[] = {
        {"win to a prime level", 1, 9, 40, true, OUTCOME_WON, 40, 2, 9, silent},
        {"win to level 4 adds a life", 3, 9, 12, true, OUTCOME_WON, 12, 4, 10, silent},
        {"win to level 8 adds two", 7, 9, 1, true, OUTCOME_WON, 1, 8, 11, silent},
        {"bonus stops at the cap", 7, 44, 5, true, OUTCOME_WON, 5, 8, MAX_LIVES, silent},
        {"a prime level at the cap", 12, 45, 5, true, OUTCOME_WON, 5, 13, MAX_LIVES, silent},
        {"ball lost", 5, 9, 30, false, OUTCOME_LIFE_LOST, 0, 5, 8, SOUND_BALL},
        {"last ball lost", 5, 1, 30, false, OUTCOME_TITLE, 0, START_LEVEL, START_LIVES, SOUND_BALL},
        {"time-out", 5, 9, 0, true, OUTCOME_LIFE_LOST, 0, 5, 8, SOUND_TIMEUP},
        {"time-out beats a lost ball", 5, 9, 0, false, OUTCOME_LIFE_LOST, 0, 5, 8, SOUND_TIMEUP},
        {"time-out with the last life", 5, 1, 0, true, OUTCOME_TITLE, 0, START_LEVEL, START_LIVES,
         SOUND_TIMEUP},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Settlement s = settle_attempt(c.level, c.lives, c.seconds_left, c.ball_alive);
        EXPECT_EQ(s.outcome.kind, c.kind);
        EXPECT_EQ(s.outcome.seconds_left, c.seconds_won);
        EXPECT_EQ(s.level, c.level_after);
        EXPECT_EQ(s.lives, c.lives_after);
        // The sound field counts only when plays_sound is set; otherwise -1 stands in for it.
        EXPECT_EQ(s.plays_sound ? s.sound : silent, c.sound);
    }
    // Quitting gives the same fresh start as losing the last life, but without a sound.
    Settlement quit = end_of_game();
    EXPECT_EQ(quit.outcome.kind, OUTCOME_TITLE);
    EXPECT_EQ(quit.level, START_LEVEL);
    EXPECT_EQ(quit.lives, START_LIVES);
    EXPECT_FALSE(quit.plays_sound);
}

} // namespace
