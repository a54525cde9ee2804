/*
 * Settles a finished attempt into the next level, lives, outcome and sound, and turns elapsed time
 * into the clock. settle_attempt tests the clock, then the ball; either loss goes through
 * lose_life, which starts from end_of_game's values once no life remains.
 */
#include "sim/rules.h"

int seconds_left_after(uint32_t elapsed_ms)
{
    // Whole seconds only, so the clock still shows 60 at 999 ms.
    uint32_t elapsed = elapsed_ms / 1000;
    if (elapsed >= static_cast<uint32_t>(LEVEL_SECONDS))
        return 0;
    return LEVEL_SECONDS - static_cast<int>(elapsed);
}

int smallest_divisor(int n)
{
    // The product is widened because 46341 * 46341 no longer fits in an int.
    for (int i = 2; static_cast<long long>(i) * i <= n; ++i)
        if (n % i == 0)
            return i;
    return n;
}

int count_prime_factors(int n)
{
    int count = 0;
    while (n > 1) {
        n /= smallest_divisor(n);
        ++count;
    }
    return count;
}

Settlement end_of_game()
{
    return {TITLE_OUTCOME, START_LEVEL, START_LIVES, false, SOUND_BALL};
}

static Settlement lose_life(int level, int lives, SoundId sound)
{
    if (lives - 1 == 0) {
        Settlement over = end_of_game();
        over.plays_sound = true;
        over.sound = sound;
        return over;
    }
    return {{OUTCOME_LIFE_LOST, 0}, level, lives - 1, true, sound};
}

Settlement settle_attempt(int level, int lives, int seconds_left, bool ball_alive)
{
    if (seconds_left <= 0)
        return lose_life(level, lives, SOUND_TIMEUP);
    if (!ball_alive)
        return lose_life(level, lives, SOUND_BALL);
    int next = level + 1;
    // Winning level 7 with 9 lives gives 9 + 3 - 1 = 11, as 8 = 2 * 2 * 2; a prime next level adds
    // nothing.
    int bonus = lives + count_prime_factors(next) - 1;
    return {{OUTCOME_WON, seconds_left},
            next,
            bonus > MAX_LIVES ? MAX_LIVES : bonus,
            false,
            SOUND_BALL};
}
