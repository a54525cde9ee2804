// The browser page's host: ticks from the time between animation frames, whatever the
// display's rate; no ticks while the page is hidden or paused, and that time off the clock.
#include <cstdint>

#include "base/random.h"
#include "flow/browser_host.h"
#include "flow/pacer.h"
#include "harness.h"
#include "sim/sim.h"
#include "gtest/gtest.h"

class BrowserHostTest : public testing::Test {
  protected:
    void SetUp() override
    {
        discard_events();
        use_scripted_clock();
        scripted.step = 0; // the frames give the time; reading it costs none
        init_genrand(game.world.random, 7);
        begin_test_attempt();
        start = game.world;
        browser_host_start(0);
    }
    void TearDown() override
    {
        reset_seam();
        discard_events();
    }

    // One animation frame at t milliseconds.
    StepResult frame_at(uint32_t t)
    {
        scripted.ms = t;
        return browser_frame(game, t);
    }

    // How many ticks the attempt has run, counted by replaying the simulation from the
    // attempt's start without a key until its ball is where the game's is.
    int ticks_run()
    {
        World w = start;
        for (int k = 0; k < 2000; ++k) {
            const Actor &a = w.player, &b = game.world.player;
            if (a.x == b.x && a.y == b.y && a.dir == b.dir && w.robot_top == game.world.robot_top)
                return k;
            run_tick(w, 0);
        }
        return -1;
    }

    World start;
};

// Frame lengths in microseconds: 60, 144, 75 and 30 Hz, and a 50 Hz display dropping frames.
struct DisplayCase {
    const char *name;
    int frame_us;
};

TEST_F(BrowserHostTest, TicksFollowTheTimeThatPassedAtAnyFrameRate)
{
    const DisplayCase cases[] = {
        {"60 Hz", 16667}, {"144 Hz", 6944}, {"75 Hz", 13333}, {"30 Hz", 33333}, {"dropping", 40000},
    };
    for (const DisplayCase &c : cases) {
        SetUp();
        int frames = 0, drawn = 0;
        int64_t us = 0;
        // Two seconds of the display's frames: 125 ticks of 16 ms.
        while (us + c.frame_us <= 2000000) {
            us += c.frame_us;
            StepResult r = frame_at(static_cast<uint32_t>(us / 1000));
            ASSERT_TRUE(r == STEP_DREW || r == STEP_IDLE) << c.name;
            drawn += r == STEP_DREW;
            ++frames;
        }
        int ticks = ticks_run();
        int due = static_cast<int>(us / 1000 / TICK_MS);
        EXPECT_GE(ticks, due - 1) << c.name;
        EXPECT_LE(ticks, due + 1) << c.name;
        // A frame with a tick due draws once; a frame too soon for a tick runs none.
        int frames_with_ticks = c.frame_us >= TICK_MS * 1000 ? frames : ticks;
        EXPECT_EQ(drawn, frames_with_ticks) << c.name;
        TearDown();
    }
}

TEST_F(BrowserHostTest, AHiddenPageRunsNoTicksAndItsTimeDoesNotCount)
{
    for (uint32_t t = 16; t <= 160; t += 16)
        frame_at(t);
    int before = ticks_run();
    uint32_t clock_start = game.attempt.clock_start;
    browser_hidden(170);
    // A browser may still give a hidden page a frame now and then.
    frame_at(1000);
    frame_at(2000);
    browser_shown(game, 3170);
    EXPECT_EQ(ticks_run(), before);
    EXPECT_EQ(game.attempt.clock_start, clock_start + 3000);
    // The next frame runs the tick its own time calls for, not the hidden seconds.
    frame_at(3186);
    EXPECT_EQ(ticks_run(), before + 1);
}

// More than a second between frames (a debugger, a machine asleep) or inside a tick's drain (a
// screenshot to a slow disk) is stopped time: off the clock once, and made up by no tick.
TEST_F(BrowserHostTest, StoppedTimeIsOffTheClockOnceAndRunsNoTicks)
{
    const struct {
        const char *name;
        bool in_drain; // else between two frames
    } cases[] = {{"between frames", false}, {"in the drain", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        frame_at(16);
        uint32_t clock_start = game.attempt.clock_start;
        int reads = 0;
        scripted.on_read = [&] {
            // The frame's tick reads the clock as its drain begins and as it ends.
            if (c.in_drain && ++reads == 2)
                scripted.ms += 5000;
        };
        frame_at(32);
        scripted.on_read = nullptr;
        int after_drain = ticks_run();
        uint32_t t = c.in_drain ? 32 + 5000 + TICK_MS : 32 + 5000;
        frame_at(t);
        EXPECT_EQ(ticks_run(), after_drain + (c.in_drain ? 1 : 0));
        frame_at(t + TICK_MS);
        EXPECT_EQ(ticks_run(), after_drain + (c.in_drain ? 2 : 1));
        EXPECT_EQ(game.attempt.clock_start, clock_start + 5000);
        TearDown();
    }
}

TEST_F(BrowserHostTest, ThePauseRunsNoTicksAndResumesWithTheTickThatAskedForIt)
{
    frame_at(16);
    int before = ticks_run();
    ASSERT_TRUE(push_events({key_down(SDLK_SPACE), key_up(SDLK_SPACE)}));
    EXPECT_EQ(frame_at(32), STEP_PAUSED);
    for (uint32_t t = 48; t <= 1000; t += 16)
        EXPECT_EQ(frame_at(t), STEP_PAUSED);
    EXPECT_EQ(ticks_run(), before);
    ASSERT_TRUE(push_events({key_down(SDLK_SPACE), key_up(SDLK_SPACE)}));
    EXPECT_EQ(frame_at(1016), STEP_DREW);
    EXPECT_EQ(ticks_run(), before + 1);
    EXPECT_EQ(game.screen, SCREEN_ATTEMPT);
}
