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
#include "sim/levels.h"
#include "sim/rules.h"
#include "sim/tick.h"
#include "sim/world.h"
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
    Replay r{level_number, seed_for(level_number), {}, 0, CLOCK_SENTINEL, {}};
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

void start_attempt(Replay &r)
{
    init_genrand(r.game.world.random, r.seed);
    load_level(r.game.world, r.level);
    r.tick = 0;
    r.seconds_left = CLOCK_SENTINEL;
}

void draw_first_frame(Replay &r)
{
    clear_back_buffer();
    print_panel(PANEL_LEFT, "LEVEL %d", r.level);
    draw_lives_panel(START_LIVES);
    draw_world(r.game.world);
}

bool sim_tick(Replay &r)
{
    if (r.tick == r.flags.size())
        return false;
    run_tick(r.game.world, r.flags[r.tick++]);
    return true;
}

void update_clock(Replay &r)
{
    int t = seconds_left_after(static_cast<uint32_t>(r.tick * TICK_MS));
    if (t == r.seconds_left)
        return;
    print_panel(PANEL_RIGHT, "%d", t);
    r.seconds_left = t;
}

bool whole_tick(Replay &r)
{
    // The script stands for the keys; the drain of the empty queue is still the game's.
    if (read_input(r.game).request != PLAY_ON || !sim_tick(r))
        return false;
    update_clock(r);
    draw_world(r.game.world);
    return true;
}

// Both servers stay up for the whole run, so switching depth costs only SDL's restart.
static std::unique_ptr<Xvfb> servers[2];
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
        for (SDL_Surface *&image : images) {
            SDL_FreeSurface(image);
            image = nullptr;
        }
        SDL_FreeSurface(get_back_buffer());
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
