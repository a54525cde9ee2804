// The play loop on the real simulation and drawing, with the scripted clock and the recorded
// sounds. The seeds were found with quillvex-trace: with no key held, level 1 under seed 10
// loses the ball on tick 151, seed 1 clears the level on tick 1050, seed 37 survives a minute.
#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "base/random.h"
#include "base/sound.h"
#include "flow/pacer.h"
#include "flow/play.h"
#include "gfx/display.h"
#include "gfx/text.h"
#include "harness.h"
#include "platform/audio.h"
#include "platform/input.h"
#include "sim/rules.h"
#include "sim/sim.h"
#include "gtest/gtest.h"

namespace {

TEST(FramePacer, LatenessBecomesSkippedFramesRoundedToTheNearestTick)
{
    const struct {
        int late_ms, skipped;
    } cases[] = {{0, 0}, {1, 0}, {7, 0}, {8, 1}, {23, 1}, {24, 2}, {39, 2}, {40, 3}, {55, 3}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.late_ms);
        use_scripted_clock();
        scripted.step = 0;
        scripted.ms = 1000;
        pacer_start();
        scripted.ms = 1000 + TICK_MS + c.late_ms;
        EXPECT_EQ(pacer_wait(), c.skipped);
        // Lateness is never carried over: the next tick gets a full 16 ms from now.
        EXPECT_EQ(pacer_remaining(), TICK_MS);
    }
    reset_seam();
}

// Where sleep is coarse (the handheld) the pacer sleeps only when more than 20 ms remain and
// spins the rest; where a short sleep wakes on time it sleeps to within PACER_SPIN_MS of the
// deadline. Either way the wait ends at the deadline, not before.
TEST(FramePacer, SleepsAsFarAsTheSleepIsPreciseThenSpinsToTheDeadline)
{
    const struct {
        bool precise;
        int remaining;
        std::vector<Uint32> sleeps;
    } cases[] = {{false, 36, {36}}, {false, 21, {21}}, {false, 20, {}}, {false, 3, {}},
                 {true, 16, {15}},  {true, 8, {7}},    {true, 2, {1}},  {true, 1, {}},
                 {true, 0, {}},     {true, 20, {19}},  {true, 21, {21}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "precise " << c.precise << ", " << c.remaining);
        sleep_is_precise = c.precise;
        use_scripted_clock();
        scripted.ms = 500;
        pacer_start();
        scripted.ms = 500 + TICK_MS - c.remaining;
        Uint32 last_read = 0;
        scripted.on_read = [&] {
            last_read = scripted.ms;
        };
        EXPECT_EQ(pacer_wait(), 0);
        EXPECT_EQ(scripted.sleeps, c.sleeps);
        EXPECT_GE(last_read, 500u + TICK_MS);
    }
    use_scripted_clock();
    scripted.step = 0;
    pacer_start();
    scripted.ms += TICK_MS + 24;
    EXPECT_EQ(pacer_wait(), 2) << "a late tick skips frames without sleeping";
    EXPECT_TRUE(scripted.sleeps.empty());
    sleep_is_precise = false;
    reset_seam();
}

TEST(FramePacer, SleepCountsAsPreciseOnlyWhereAMillisecondTakesAboutOne)
{
    const struct {
        Uint32 extra_per_sleep; // how much longer than asked each sleep takes
        bool precise;
    } cases[] = {{0, true}, {1, true}, {2, false}, {9, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.extra_per_sleep);
        use_scripted_clock();
        scripted.step = 0;
        scripted.on_sleep = [&] {
            scripted.ms += c.extra_per_sleep;
        };
        measure_sleep();
        EXPECT_EQ(sleep_is_precise, c.precise);
        EXPECT_FALSE(scripted.sleeps.empty());
        for (Uint32 ms : scripted.sleeps)
            EXPECT_EQ(ms, 1u);
    }
    sleep_is_precise = false;
    reset_seam();
}

// Where naps are precise the pacer sleeps to just before the moment the millisecond clock
// reaches the deadline and naps the rest, placing that moment afresh from each wait. Wherever the
// clock ticks over within its microseconds and wherever the wait begins, every wait ends on the
// reading that first shows the deadline (the next tick starts there, as after a spin), no more
// than one nap after it; once the edge is placed, a wait takes a sleep and a few naps.
TEST(FramePacer, NapsEndOnTheDeadlinesFirstReading)
{
    const int WAITS = 4;
    for (Uint32 edge_us : {0u, 137u, 500u, 999u})
        for (Uint32 start_us : {0u, 250u, 990u})
            for (int remaining : {1, 2, 8, TICK_MS}) {
                SCOPED_TRACE(testing::Message() << "edge at " << edge_us << " us, start at "
                                                << start_us << " us, " << remaining << " ms");
                naps_are_precise = true;
                use_scripted_clock();
                scripted.step = 0;
                scripted.edge_us = edge_us;
                scripted.ms = 500;
                scripted.us = start_us;
                pacer_start();
                advance_scripted_us(static_cast<Uint32>(TICK_MS - remaining) * 1000);
                for (int k = 0; k < WAITS; ++k) {
                    Uint32 deadline = scripted.ms + static_cast<Uint32>(pacer_remaining());
                    scripted.naps_us.clear();
                    EXPECT_EQ(pacer_wait(), 0);
                    EXPECT_EQ(scripted.ms, deadline);
                    EXPECT_LT(scripted.us, static_cast<Uint32>(NAP_US)) << "wait " << k;
                    EXPECT_EQ(pacer_remaining(), TICK_MS);
                    EXPECT_TRUE(scripted.sleeps.empty());
                    if (k > 0) {
                        EXPECT_LE(scripted.naps_us.size(),
                                  1u + (WAKE_BEFORE_EDGE_US + NAP_US) / NAP_US)
                            << "wait " << k;
                    }
                }
            }
    naps_are_precise = false;
    reset_seam();
}

// A nap that wakes late, or a fine clock that jumps against the millisecond clock (the wall
// clock behind SDL 1.2's ticks slewed or set), costs at most that wait: the next one ends on
// the deadline's first reading again.
TEST(FramePacer, NapsFindTheEdgeAgainAfterALateWakeOrAMovedEdge)
{
    const struct {
        Uint32 late_us; // how late the first nap of the second wait wakes
        Uint32 edge_us; // where the edge is from the second wait on; 500 before
        Uint32 ms_late; // how late the second wait ends, in milliseconds
    } cases[] = {{0, 500, 0}, {250, 500, 0}, {1500, 500, 1}, {3200, 500, 2},
                 {0, 700, 0}, {0, 300, 0},   {0, 100, 0},    {0, 0, 0},
                 {0, 999, 0}, {700, 200, 0}, {150, 300, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "late " << c.late_us << " us, edge " << c.edge_us);
        naps_are_precise = true;
        use_scripted_clock();
        scripted.step = 0;
        scripted.edge_us = 500;
        scripted.ms = 500;
        pacer_start();
        EXPECT_EQ(pacer_wait(), 0); // places the edge
        scripted.edge_us = c.edge_us;
        bool first = true;
        scripted.on_nap = [&] {
            if (first)
                advance_scripted_us(c.late_us);
            first = false;
        };
        Uint32 deadline = scripted.ms + TICK_MS;
        EXPECT_EQ(pacer_wait(), 0);
        EXPECT_EQ(scripted.ms, deadline + c.ms_late);
        scripted.on_nap = nullptr;
        for (int k = 0; k < 2; ++k) {
            deadline = scripted.ms + TICK_MS;
            EXPECT_EQ(pacer_wait(), 0);
            EXPECT_EQ(scripted.ms, deadline);
            EXPECT_LT(scripted.us, static_cast<Uint32>(NAP_US));
        }
    }
    naps_are_precise = false;
    reset_seam();
}

TEST(FramePacer, NapsArePreciseOnlyWhereTheyWakeWithinTheirSlack)
{
    const struct {
        Uint32 extra_ms_per_sleep;
        Uint32 extra_us_per_nap;
        bool precise;
    } cases[] = {{0, 0, true}, {0, 150, true}, {0, 250, false}, {0, 1000, false}, {2, 0, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.extra_ms_per_sleep << " ms, " << c.extra_us_per_nap);
        use_scripted_clock();
        scripted.step = 0;
        scripted.on_sleep = [&] {
            scripted.ms += c.extra_ms_per_sleep;
        };
        scripted.on_nap = [&] {
            advance_scripted_us(c.extra_us_per_nap);
        };
        measure_sleep();
        EXPECT_EQ(naps_are_precise, c.precise);
        EXPECT_FALSE(scripted.naps_us.empty());
        for (Uint32 us : scripted.naps_us)
            EXPECT_EQ(us, static_cast<Uint32>(NAP_PROBE_US));
    }
    sleep_is_precise = false;
    naps_are_precise = false;
    reset_seam();
}

// Calls the hook once per tick, at the first clock reading after the ball has moved (or been
// lost): the reading in which the tick's clock is computed.
class TickWatch {
  public:
    std::function<void(int)> at_tick;
    int ticks = 0;

    void install()
    {
        scripted.on_read = [this] {
            on_read();
        };
    }

    void on_read()
    {
        const Actor &p = game.world.player;
        if (!started_) {
            // The first reading is the set-up's, with the level freshly loaded.
            started_ = true;
            seen_ = p;
            return;
        }
        if (p.x == seen_.x && p.y == seen_.y && p.alive == seen_.alive)
            return;
        seen_ = p;
        ++ticks;
        if (at_tick)
            at_tick(ticks);
    }

  private:
    bool started_ = false;
    Actor seen_{};
};

class PlayTest : public testing::Test {
  protected:
    void SetUp() override
    {
        discard_events();
        use_scripted_clock();
        played_sounds.clear();
        game.held = {};
    }
    void TearDown() override
    {
        reset_seam();
        discard_events();
    }

    Outcome play(int at_level, int with_lives, uint32_t seed)
    {
        game.level = at_level;
        game.lives = with_lives;
        init_genrand(game.world.random, seed);
        AttemptEnd end = run_attempt();
        EXPECT_FALSE(end.exited);
        return end.outcome;
    }
};

// The sounds the loop itself makes, leaving out the robots' and discuses'.
std::vector<int> loop_sounds()
{
    std::vector<int> kept;
    for (int id : played_sounds)
        if (id == SOUND_BALL || id == SOUND_TICK || id == SOUND_TIMEUP)
            kept.push_back(id);
    return kept;
}

std::vector<int> ten_ticks_then(int last)
{
    std::vector<int> s(10, SOUND_TICK);
    s.push_back(last);
    return s;
}

enum Twist {
    PLAIN,
    TIME_RUNS_OUT_WHEN_THE_BALL_IS_LOST,
    TIME_RUNS_OUT_WHEN_THE_LAST_ROBOT_GOES,
    TIME_RUNS_OUT_ON_THE_FIRST_TICK,
};

struct OutcomeCase {
    const char *name;
    int level, lives;
    uint32_t seed;
    Twist twist;
    OutcomeKind outcome; // a win is also checked for 1 to 59 seconds left
    int level_after, lives_after;
    std::vector<int> sounds;
};

TEST_F(PlayTest, AttemptsSettleIntoLevelLivesAndOutcome)
{
    const OutcomeCase cases[] = {
        {"win to a prime level", 1, 9, 1, PLAIN, OUTCOME_WON, 2, 9, {}},
        {"win to level 3", 2, 9, 3, PLAIN, OUTCOME_WON, 3, 9, {}},
        {"win to level 4 adds a life", 3, 9, 61, PLAIN, OUTCOME_WON, 4, 10, {}},
        {"win to level 6 adds a life", 5, 20, 19, PLAIN, OUTCOME_WON, 6, 21, {}},
        {"win to level 8 adds two", 7, 9, 153, PLAIN, OUTCOME_WON, 8, 11, {}},
        {"win to level 8 stops at 45", 7, 44, 153, PLAIN, OUTCOME_WON, 8, 45, {}},
        {"win to level 12 at the cap", 11, 45, 157, PLAIN, OUTCOME_WON, 12, 45, {}},
        {"ball lost", 1, 9, 10, PLAIN, OUTCOME_LIFE_LOST, 1, 8, {SOUND_BALL}},
        {"last ball lost", 1, 1, 10, PLAIN, OUTCOME_TITLE, 1, 9, {SOUND_BALL}},
        {"time-out", 1, 9, 37, PLAIN, OUTCOME_LIFE_LOST, 1, 8, ten_ticks_then(SOUND_TIMEUP)},
        {"time-out with the last life",
         5,
         1,
         37,
         TIME_RUNS_OUT_ON_THE_FIRST_TICK,
         OUTCOME_TITLE,
         1,
         9,
         {SOUND_TIMEUP}},
        {"ball lost as time runs out",
         1,
         9,
         10,
         TIME_RUNS_OUT_WHEN_THE_BALL_IS_LOST,
         OUTCOME_LIFE_LOST,
         1,
         8,
         {SOUND_TIMEUP}},
        {"level cleared as time runs out",
         1,
         9,
         1,
         TIME_RUNS_OUT_WHEN_THE_LAST_ROBOT_GOES,
         OUTCOME_LIFE_LOST,
         1,
         8,
         {SOUND_TIMEUP}},
    };
    for (const OutcomeCase &c : cases) {
        SCOPED_TRACE(c.name);
        use_scripted_clock();
        played_sounds.clear();
        bool jumped = false;
        TickWatch watch;
        watch.at_tick = [&](int) {
            bool due =
                (c.twist == TIME_RUNS_OUT_WHEN_THE_BALL_IS_LOST && !game.world.player.alive) ||
                (c.twist == TIME_RUNS_OUT_WHEN_THE_LAST_ROBOT_GOES && game.world.robot_top == 0) ||
                c.twist == TIME_RUNS_OUT_ON_THE_FIRST_TICK;
            if (due && !jumped) {
                game.attempt.clock_start -= LEVEL_SECONDS * 1000;
                jumped = true;
            }
        };
        watch.install();
        Outcome outcome = play(c.level, c.lives, c.seed);
        EXPECT_EQ(outcome.kind, c.outcome);
        if (c.outcome == OUTCOME_WON) {
            EXPECT_GE(outcome.seconds_left, 1);
            EXPECT_LE(outcome.seconds_left, 59);
        }
        EXPECT_EQ(game.level, c.level_after);
        EXPECT_EQ(game.lives, c.lives_after);
        EXPECT_EQ(loop_sounds(), c.sounds);
        if (c.twist == TIME_RUNS_OUT_WHEN_THE_BALL_IS_LOST) {
            EXPECT_FALSE(game.world.player.alive);
        }
        if (c.twist == TIME_RUNS_OUT_WHEN_THE_LAST_ROBOT_GOES) {
            EXPECT_EQ(game.world.robot_top, 0);
        }
        EXPECT_TRUE(c.twist == PLAIN || jumped) << "the scripted moment never came";
    }
}

TEST_F(PlayTest, TheWonOutcomeIsTheTimeLeftOnTheClock)
{
    // 1050 ticks of 17 ms, one of them spent reading input, leave 60 - 1050 * 16 / 1000 s.
    Outcome won = play(1, 9, 1);
    EXPECT_EQ(won.kind, OUTCOME_WON);
    EXPECT_EQ(won.seconds_left, 60 - 1050 * 16 / 1000);
}

TEST_F(PlayTest, QuittingEndsTheGameSilently)
{
    const std::vector<SDL_Event> quits[] = {{key_down(SDLK_ESCAPE)}, {button_down(JOY_QUIT)}};
    for (const auto &quit : quits) {
        discard_events();
        played_sounds.clear();
        for (const SDL_Event &e : quit)
            ASSERT_TRUE(push_event(e));
        EXPECT_EQ(play(6, 3, 37).kind, OUTCOME_TITLE);
        EXPECT_EQ(game.level, 1);
        EXPECT_EQ(game.lives, START_LIVES);
        EXPECT_TRUE(played_sounds.empty());
    }
}

TEST_F(PlayTest, QuittingFromThePauseEndsTheGame)
{
    ASSERT_TRUE(push_events({key_down(SDLK_SPACE)}));
    scripted.on_sleep = [] {
        push_events({button_down(JOY_QUIT)});
    };
    EXPECT_EQ(play(4, 5, 37).kind, OUTCOME_TITLE);
    EXPECT_EQ(game.level, 1);
    EXPECT_EQ(game.lives, START_LIVES);
    EXPECT_EQ(scripted.sleeps.size(), 1u);
}

TEST_F(PlayTest, APauseOfAnyLengthLeavesTheClockAlone)
{
    // Paused on tick 1 for a minute and a half; had it counted, tick 1 would end in a time-out.
    ASSERT_TRUE(push_events({key_down(SDLK_SPACE)}));
    scripted.on_sleep = [] {
        if (scripted.sleeps.size() == 9000)
            push_events({key_down(SDLK_SPACE)});
    };
    TickWatch watch;
    watch.at_tick = [](int tick) {
        if (tick == 3)
            push_events({key_down(SDLK_ESCAPE)});
    };
    watch.install();
    EXPECT_EQ(play(1, 9, 37).kind, OUTCOME_TITLE);
    EXPECT_EQ(scripted.sleeps.size(), 9000u);
    EXPECT_EQ(watch.ticks, 3);
    EXPECT_TRUE(loop_sounds().empty());
}

// The right panel's strip of the back buffer, as print_panel would leave it for text.
std::vector<Uint8> right_panel_showing(const char *text)
{
    SDL_Surface *back = get_back_buffer();
    std::vector<Uint8> saved(back->pitch * 30);
    Uint8 *strip = static_cast<Uint8 *>(back->pixels) + PANEL_TEXT_Y * back->pitch;
    std::copy(strip, strip + saved.size(), saved.begin());
    print_panel(PANEL_RIGHT, "%s", text);
    std::vector<Uint8> drawn(strip, strip + saved.size());
    std::copy(saved.begin(), saved.end(), strip);
    return drawn;
}

std::vector<Uint8> right_panel_now()
{
    SDL_Surface *back = get_back_buffer();
    Uint8 *strip = static_cast<Uint8 *>(back->pixels) + PANEL_TEXT_Y * back->pitch;
    return std::vector<Uint8>(strip, strip + back->pitch * 30);
}

TEST_F(PlayTest, TheClockShowsTheWholeSecondsLeftAndTicksInTheLastTen)
{
    const struct {
        Uint32 late_ms; // played by tick 1
        const char *shown;
        size_t tick_sounds;
    } cases[] = {{0, "60", 0}, {5000, "55", 0}, {50000, "10", 1}, {59000, "1", 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.shown);
        use_scripted_clock();
        played_sounds.clear();
        TickWatch watch;
        watch.at_tick = [&](int tick) {
            if (tick != 1)
                return;
            game.attempt.clock_start -= c.late_ms;
            push_events({key_down(SDLK_ESCAPE)});
        };
        watch.install();
        EXPECT_EQ(play(1, 9, 37).kind, OUTCOME_TITLE);
        EXPECT_EQ(right_panel_now(), right_panel_showing(c.shown));
        EXPECT_EQ(loop_sounds(), std::vector<int>(c.tick_sounds, SOUND_TICK));
    }
}

// An attempt found past its minute settles as a time-out, and the panel never shows a negative
// clock on the way.
TEST_F(PlayTest, TheClockNeverShowsLessThanZero)
{
    TickWatch watch;
    watch.at_tick = [&](int tick) {
        if (tick == 1)
            game.attempt.clock_start -= 88000;
    };
    watch.install();
    EXPECT_EQ(play(1, 9, 37).kind, OUTCOME_LIFE_LOST);
    EXPECT_EQ(right_panel_now(), right_panel_showing("0"));
    EXPECT_EQ(loop_sounds(), std::vector<int>{SOUND_TIMEUP});
}

// Where in a tick a stop of the whole process (SIGSTOP, a debugger, a laptop's sleep, a drain
// as long) lands; each place reads the clock differently.
enum StopAt {
    IN_THE_DRAIN,      // between the tick's first two readings: a screenshot to a slow card
    AFTER_THE_INPUT,   // in the simulation's step, before the clock's reading
    IN_THE_DRAW,       // after the clock's reading, before the pacer's
    IN_THE_PACER_SLEEP // where sleep is precise
};

struct StopCase {
    StopAt at;
    Uint32 stopped_ms;
    bool counts;  // ordinary lateness: on the clock, unless it was the drain's
    bool made_up; // the ticks it held up run undrawn
};

// Plays level 1 without a key until tick 5, stopped on tick 1 (a drain: tick 2) where the case
// says; how long the attempt's clock has run by tick 5, and the frames that the pacer found to
// skip after the stop. Every clock shown must be the last one or less.
struct StoppedRun {
    int64_t extra_ms;
    int skipped;
    bool clock_went_up;
    OutcomeKind outcome;
};

StoppedRun play_stopped(const StopCase *c)
{
    use_scripted_clock();
    sleep_is_precise = true;
    StoppedRun run{0, 0, false, OUTCOME_TITLE};
    bool stopped = false;
    auto stop = [&] {
        if (c && !stopped)
            scripted.ms += c->stopped_ms;
        stopped = true;
    };
    scripted.on_sleep = [&] {
        if (c && c->at == IN_THE_PACER_SLEEP)
            stop();
    };
    int shown = CLOCK_SENTINEL;
    TickWatch watch;
    watch.at_tick = [&](int tick) {
        if (c && tick == 1 && c->at == AFTER_THE_INPUT)
            stop();
        if (c && tick == 1 && c->at == IN_THE_DRAW)
            scripted.on_read = [&] {
                stop();
                watch.install();
            };
        if (c && tick == 1 && c->at == IN_THE_DRAIN)
            scripted.on_read = [&] {
                // The reading that ends the next tick's drain follows its first by one step.
                if (scripted.ms == game.attempt.input_start + scripted.step)
                    stop();
                watch.on_read();
            };
        // The pacer after the stop's tick sets the frames to skip from the next tick on.
        if (c && tick == (c->at == IN_THE_DRAIN ? 3 : 2))
            run.skipped = game.attempt.frames_to_skip;
        if (tick == 5) {
            run.extra_ms = static_cast<int64_t>(scripted.ms - game.attempt.clock_start);
            push_events({key_down(SDLK_ESCAPE)});
        }
        run.clock_went_up = run.clock_went_up || game.attempt.seconds_left > shown;
        shown = game.attempt.seconds_left;
    };
    watch.install();
    game.level = 1;
    game.lives = 9;
    init_genrand(game.world.random, 37);
    run.outcome = run_attempt().outcome.kind;
    sleep_is_precise = false;
    return run;
}

// A stretch of more than STALL_MS between two of the tick's clock readings is stopped time: off
// the clock once, wherever in the tick it lands, and no ticks are made up for it. Anything
// shorter is ordinary lateness: it counts and its ticks run undrawn, except that the drain's
// time never counts.
TEST_F(PlayTest, AStoppedProcessIsOffTheClockOnceAndMakesUpNoTicks)
{
    const StopCase cases[] = {
        {IN_THE_DRAIN, 1500, false, false},        {IN_THE_DRAIN, 5000, false, false},
        {IN_THE_DRAIN, 900, false, true},          {AFTER_THE_INPUT, 5000, false, false},
        {AFTER_THE_INPUT, 88000, false, false},    {AFTER_THE_INPUT, 950, true, true},
        {IN_THE_DRAW, 5000, false, false},         {IN_THE_DRAW, STALL_MS + 2, false, false},
        {IN_THE_DRAW, STALL_MS - 20, true, true},  {IN_THE_PACER_SLEEP, 5000, false, false},
        {IN_THE_PACER_SLEEP, 88000, false, false}, {IN_THE_PACER_SLEEP, 900, true, true},
    };
    const StoppedRun plain = play_stopped(nullptr);
    ASSERT_EQ(plain.outcome, OUTCOME_TITLE);
    for (const StopCase &c : cases) {
        SCOPED_TRACE(testing::Message() << "stop " << c.at << " of " << c.stopped_ms << " ms");
        StoppedRun run = play_stopped(&c);
        EXPECT_EQ(run.outcome, OUTCOME_TITLE) << "the attempt went on to the Escape of tick 5";
        EXPECT_FALSE(run.clock_went_up);
        // Ticks run undrawn read the clock fewer times than drawn ones: a few ms either way.
        int64_t extra = run.extra_ms - plain.extra_ms;
        int64_t expected = c.counts ? c.stopped_ms : 0;
        EXPECT_LE(extra, expected + 4 * TICK_MS);
        EXPECT_GE(extra, expected - 4 * TICK_MS);
        int held_up_ticks = static_cast<int>(c.stopped_ms) / TICK_MS;
        if (c.made_up) {
            EXPECT_GE(run.skipped, held_up_ticks - 1);
            EXPECT_LE(run.skipped, held_up_ticks + 2);
        } else {
            EXPECT_EQ(run.skipped, 0);
        }
    }
}

TEST_F(PlayTest, LateFramesAreMadeUpBySkippingDrawsNotTicks)
{
    // Each clock reading costs 1 ms here, and tick 1 takes 150 ms more. Tick 1 then ends 139 ms
    // late: 9 ticks run undrawn. Their readings (t0, t1, the clock: 3 ms each) make tick 11
    // 15 ms late, so tick 12 is undrawn too, and from tick 13 on every tick is on time.
    std::vector<int> readings_at_tick;
    int readings = 0;
    TickWatch watch;
    watch.at_tick = [&](int tick) {
        readings_at_tick.push_back(readings);
        if (tick == 1)
            scripted.ms += 150;
        if (tick == 30)
            push_events({key_down(SDLK_ESCAPE)});
    };
    scripted.on_read = [&] {
        ++readings;
        watch.on_read();
    };
    EXPECT_EQ(play(1, 9, 37).kind, OUTCOME_TITLE);
    ASSERT_EQ(watch.ticks, 30) << "every tick runs, drawn or not";
    // An undrawn tick reads the clock three times; a drawn one also checks and restarts the pacer.
    std::vector<int> undrawn;
    for (size_t k = 1; k < readings_at_tick.size(); ++k)
        if (readings_at_tick[k] - readings_at_tick[k - 1] == 3)
            undrawn.push_back(static_cast<int>(k));
    EXPECT_EQ(undrawn, (std::vector<int>{2, 3, 4, 5, 6, 7, 8, 9, 10, 12}));
}

TEST_F(PlayTest, HeldDirectionsArePushedUpDownLeftRight)
{
    const struct {
        std::vector<int> held;
        std::vector<int32_t> front;
    } cases[] = {
        {{SDLK_UP, SDLK_LEFT}, {DIR_LEFT, DIR_UP}},
        {{SDLK_LEFT, SDLK_UP}, {DIR_LEFT, DIR_UP}},
        {{SDLK_RIGHT, SDLK_DOWN}, {DIR_RIGHT, DIR_DOWN}},
        {{SDLK_RIGHT, SDLK_LEFT, SDLK_DOWN, SDLK_UP}, {DIR_RIGHT, DIR_LEFT, DIR_DOWN, DIR_UP}},
    };
    for (const auto &c : cases) {
        use_scripted_clock();
        for (int k : c.held)
            ASSERT_TRUE(push_event(key_down(k)));
        std::vector<int32_t> history;
        TickWatch watch;
        watch.at_tick = [&](int tick) {
            if (tick != 1)
                return;
            history.assign(game.world.heading_history, game.world.heading_history + 4);
            push_events({key_down(SDLK_ESCAPE)});
        };
        watch.install();
        play(1, 9, 37);
        history.resize(c.front.size());
        EXPECT_EQ(history, c.front);
    }
}

TEST_F(PlayTest, AFloodOfEventsEveryTickKeepsTheTicksAndTheQuit)
{
    EventFlood flood(7);
    bool all_queued = true;
    int ticks_left_undrained = 0;
    TickWatch watch;
    // SDL's queue holds 127 events: each tick's drain finds it full and must empty it.
    watch.at_tick = [&](int tick) {
        if (pending_events() != 0)
            ++ticks_left_undrained;
        for (int k = 0; k < 126; ++k)
            all_queued = push_event(flood.next()) && all_queued;
        all_queued = push_event(tick == 60 ? key_down(SDLK_ESCAPE) : flood.next()) && all_queued;
    };
    watch.install();
    EXPECT_EQ(play(1, 9, 37).kind, OUTCOME_TITLE);
    EXPECT_TRUE(all_queued);
    EXPECT_EQ(watch.ticks, 60) << "the quit queued on tick 60 ends the attempt on tick 61";
    EXPECT_EQ(ticks_left_undrained, 0);
}

} // namespace
