// Google Benchmark cases: one simulation tick, one incremental frame, one whole tick and the
// first frame of an attempt, replayed from the scripts on levels 1, 51 and 58 (map 0 on pass 0,
// maps 0 and 7 on pass 5), the drawing at 16 and 32 bits per pixel. Wall times;
// bench/count-instructions gives the exact counts.
#include <benchmark/benchmark.h>

#include <chrono>

#include "gfx/render.h"
#include "replay.h"

namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// A fresh attempt once the script is used up, with its first frame drawn when drawing.
void restart(Replay &r, bool drawing)
{
    start_attempt(r);
    if (drawing)
        draw_first_frame(r);
}

void sim_tick_case(benchmark::State &state)
{
    Replay r = load_replay(static_cast<int>(state.range(0)));
    start_attempt(r);
    for (auto _ : state) {
        if (!sim_tick(r)) {
            state.PauseTiming();
            restart(r, false);
            state.ResumeTiming();
            sim_tick(r);
        }
    }
}

// Only draw_world is timed; the tick and the clock text before it are not.
void frame_case(benchmark::State &state)
{
    use_display(static_cast<int>(state.range(0)));
    Replay r = load_replay(static_cast<int>(state.range(1)));
    restart(r, true);
    for (auto _ : state) {
        if (!sim_tick(r)) {
            restart(r, true);
            sim_tick(r);
        }
        update_clock(r);
        Clock::time_point start = Clock::now();
        draw_world(r.game.world);
        state.SetIterationTime(seconds_since(start));
    }
}

void whole_tick_case(benchmark::State &state)
{
    use_display(static_cast<int>(state.range(0)));
    Replay r = load_replay(static_cast<int>(state.range(1)));
    restart(r, true);
    for (auto _ : state) {
        if (!whole_tick(r)) {
            state.PauseTiming();
            restart(r, true);
            state.ResumeTiming();
        }
    }
}

// Loading the level is not timed; clearing, the panels and the whole maze are.
void first_frame_case(benchmark::State &state)
{
    use_display(static_cast<int>(state.range(0)));
    Replay r = load_replay(static_cast<int>(state.range(1)));
    for (auto _ : state) {
        start_attempt(r);
        Clock::time_point start = Clock::now();
        draw_first_frame(r);
        state.SetIterationTime(seconds_since(start));
    }
}

void replay_levels(benchmark::internal::Benchmark *b)
{
    for (int level : REPLAY_LEVELS)
        b->Arg(level);
}

// Depth first, so the display changes depth once per case.
void depths_and_levels(benchmark::internal::Benchmark *b)
{
    b->ArgNames({"bpp", "level"});
    for (int bits : {16, 32})
        for (int level : REPLAY_LEVELS)
            b->Args({bits, level});
}

} // namespace

BENCHMARK(sim_tick_case)->Name("sim_tick")->ArgName("level")->Apply(replay_levels);
BENCHMARK(frame_case)->Name("frame")->Apply(depths_and_levels)->UseManualTime();
BENCHMARK(whole_tick_case)->Name("whole_tick")->Apply(depths_and_levels);
BENCHMARK(first_frame_case)->Name("first_frame")->Apply(depths_and_levels)->UseManualTime();

BENCHMARK_MAIN();
