// quillvex-count WHAT [BPP]: replays level 58's script and runs the measured work inside
// counted_work, which bench/count-instructions has callgrind count alone (--toggle-collect);
// prints how many times it ran, so the count can be shared out.
//   sim              the first 100 simulation ticks, no display
//   frame BPP        draw_world on every tick of the script after the first frame
//   tick BPP         every whole tick: input, simulation, clock, drawing
//   first-frame BPP  the first frame of five attempts, after one not counted
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "gfx/render.h"
#include "replay.h"

// Map 7 on pass 5: the crowded map with every robot it marks in play.
static const int LEVEL = 58;
static const int SIM_TICKS = 100;
static const int FIRST_FRAMES = 5;

// Kept whole and under its own name at every optimisation level, so callgrind can find it.
#ifdef __clang__
#define COUNTED __attribute__((noinline))
#else
#define COUNTED __attribute__((noipa))
#endif

extern "C" COUNTED void counted_work(bool (*work)(Replay &), Replay &r, bool *more)
{
    *more = work(r);
}

static bool frame(Replay &r)
{
    draw_world(r.game.world);
    return true;
}

static bool first_frame(Replay &r)
{
    draw_first_frame(r);
    return true;
}

static int count_sim(Replay &r)
{
    int runs = 0;
    bool more = true;
    start_attempt(r);
    while (runs < SIM_TICKS && more) {
        counted_work(sim_tick, r, &more);
        runs += more;
    }
    return runs;
}

static int count_frames(Replay &r)
{
    int runs = 0;
    bool more = true;
    start_attempt(r);
    draw_first_frame(r);
    while (sim_tick(r)) {
        update_clock(r);
        counted_work(frame, r, &more);
        ++runs;
    }
    return runs;
}

static int count_ticks(Replay &r)
{
    int runs = 0;
    bool more = true;
    start_attempt(r);
    draw_first_frame(r);
    while (r.tick < r.flags.size()) {
        counted_work(whole_tick, r, &more);
        ++runs;
    }
    return runs;
}

static int count_first_frames(Replay &r)
{
    bool more = true;
    start_attempt(r);
    draw_first_frame(r);
    for (int k = 0; k < FIRST_FRAMES; ++k) {
        start_attempt(r);
        counted_work(first_frame, r, &more);
    }
    return FIRST_FRAMES;
}

int main(int argc, char **argv)
{
    const char *what = argc > 1 ? argv[1] : "";
    Replay r = load_replay(LEVEL);
    if (strcmp(what, "sim") == 0 && argc == 2) {
        printf("%d\n", count_sim(r));
        return 0;
    }
    if (argc != 3) {
        fprintf(stderr, "usage: quillvex-count sim | frame BPP | tick BPP | first-frame BPP\n");
        return 2;
    }
    use_display(atoi(argv[2]));
    int runs = 0;
    if (strcmp(what, "frame") == 0)
        runs = count_frames(r);
    else if (strcmp(what, "tick") == 0)
        runs = count_ticks(r);
    else if (strcmp(what, "first-frame") == 0)
        runs = count_first_frames(r);
    else
        return 2;
    printf("%d\n", runs);
    return 0;
}
