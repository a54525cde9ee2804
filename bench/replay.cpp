#include "replay.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "SDL.h"
#include "base/random.h"
#include "flow/pacer.h"
#include "flow/play.h"
#include "gfx/display.h"
#include "gfx/render.h"
#include "gfx/text.h"
#include "platform/input.h"
#include "sim/rules.h"
#include "sim/sim.h"
#include "xvfb.h"

[[noreturn]] static void give_up(const std::string &why)
{
    fprintf(stderr, "bench: %s\n", why.c_str());
    exit(2);
}

// Every script keeps the ball alive for its 1000 ticks from seed 3 (bench/find-script made
// them with the level, that seed and 1000 ticks).
static uint32_t seed_for(int)
{
    return 3;
}

Replay load_replay(int level_number)
{
    Replay r{level_number, seed_for(level_number), {}, 0, {}};
    std::string path = std::string(QUILLVEX_BENCH_SCRIPTS "/level") + std::to_string(level_number) +
                       "-seed" + std::to_string(r.seed) + ".flags";
    FILE *file = fopen(path.c_str(), "r");
    if (!file)
        give_up("no script " + path);
    int flags;
    while (fscanf(file, "%d", &flags) == 1)
        r.flags.push_back(flags);
    fclose(file);
    if (r.flags.empty())
        give_up("empty script " + path);
    return r;
}

// The clock the attempt reads while a script plays: TICK_MS a tick, whatever the machine.
static uint32_t replay_ms;

static uint32_t replay_clock()
{
    return replay_ms;
}

void start_attempt(Replay &r)
{
    init_genrand(r.game.world.random, r.seed);
    r.game.level = r.level;
    r.game.lives = START_LIVES;
    load_level(r.game.world, r.level);
    r.tick = 0;
    clock_now = replay_clock;
    replay_ms = 0;
    start_attempt_clock(r.game.attempt);
}

void draw_first_frame(Replay &r)
{
    draw_attempt_screen(r.game);
}

bool sim_tick(Replay &r)
{
    if (r.tick == r.flags.size())
        return false;
    run_tick(r.game.world, r.flags[r.tick++]);
    replay_ms = static_cast<uint32_t>(r.tick * TICK_MS);
    return true;
}

void update_clock(Replay &r)
{
    r.game.sounds.count = 0;
    update_clock(r.game);
}

bool whole_tick(Replay &r)
{
    // The script stands for the keys; the drain of the empty queue is still the game's.
    if (r.tick == r.flags.size() || read_input(r.game).request != PLAY_ON)
        return false;
    r.game.sounds.count = 0;
    run_play_tick(r.game, r.flags[r.tick++]);
    replay_ms = static_cast<uint32_t>(r.tick * TICK_MS);
    return true;
}

// Both servers stay up for the whole run, so switching depth costs only SDL's restart.
static std::unique_ptr<Xvfb> servers[2];
// Zero until the first display is up, which also tells use_display that there is nothing to tear
// down.
static int current_bits;

void use_display(int bits_per_pixel)
{
    if (bits_per_pixel == current_bits)
        return;
    if (bits_per_pixel != 16 && bits_per_pixel != 32)
        give_up("depth must be 16 or 32");
    std::unique_ptr<Xvfb> &server = servers[bits_per_pixel == 32];
    if (!server)
        server = std::make_unique<Xvfb>(bits_per_pixel == 32 ? 24 : 16);
    if (server->display().empty())
        give_up("Xvfb did not start");
    if (current_bits != 0) {
        close_video();
        SDL_Quit();
    }
    setenv("DISPLAY", server->display().c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (chdir(QUILLVEX_RUN_DIR) != 0)
        give_up("no run folder " QUILLVEX_RUN_DIR);
    init_video();
    if (current_bits == 0)
        init_fonts();
    if (get_screen()->format->BitsPerPixel != bits_per_pixel)
        give_up("the display has " + std::to_string(get_screen()->format->BitsPerPixel) +
                " bits per pixel");
    current_bits = bits_per_pixel;
}
