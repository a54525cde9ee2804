#include "harness.h"
#include "pixels.h"

#include <dirent.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "SDL_ttf.h"
#include "base/asset_files.h"
#include "display_fixture.h"
#include "files.h"
#include "flow/pacer.h"
#include "flow/play.h"
#include "flow/screens.h"
#include "gfx/display.h"
#include "gfx/text.h"
#include "platform/events.h"
#include "port/backend.h"
#include "process.h"
#include "sdl_version.h"
#include "system/system.h"
#include "gtest/gtest.h"

ScriptedClock scripted;
Game game;
std::vector<int> played_sounds;

static StepResult step_and_record()
{
    StepResult r = game_step(game);
    for (int k = 0; k < game.sounds.count; ++k)
        played_sounds.push_back(game.sounds.ids[k]);
    return r;
}

static bool in_attempt()
{
    return game.screen == SCREEN_ATTEMPT || game.screen == SCREEN_PAUSE;
}

AttemptEnd run_attempt()
{
    game.screen = SCREEN_ATTEMPT;
    begin_attempt(game);
    for (;;) {
        StepResult r = step_and_record();
        if (r == STEP_EXIT)
            return {true, game.outcome};
        if (!in_attempt())
            return {false, game.outcome};
        host_wait(game, r);
    }
}

StepResult run_tick_of_attempt()
{
    StepResult r = step_and_record();
    while (r == STEP_PAUSED) {
        host_wait(game, r);
        r = step_and_record();
    }
    return r;
}

bool run_message_screen(Outcome outcome)
{
    game.outcome = outcome;
    game.screen = outcome.kind == OUTCOME_TITLE ? SCREEN_TITLE : SCREEN_RESULT;
    game.banner_due = true;
    for (;;) {
        StepResult r = step_and_record();
        if (r == STEP_LEAVE)
            return false;
        if (game.screen == SCREEN_ATTEMPT)
            return true;
        host_wait(game, r);
    }
}

void begin_test_attempt()
{
    game.level = 1;
    game.lives = START_LIVES;
    game.screen = SCREEN_ATTEMPT;
    begin_attempt(game);
}

static Uint32 scripted_now()
{
    if (scripted.on_read)
        scripted.on_read();
    Uint32 t = scripted.ms;
    scripted.ms += scripted.step;
    return t;
}

static void scripted_sleep(Uint32 ms)
{
    scripted.sleeps.push_back(ms);
    scripted.ms += ms;
    if (scripted.on_sleep)
        scripted.on_sleep();
}

static uint64_t scripted_fine_us()
{
    return uint64_t{scripted.ms} * 1000 + scripted.us + scripted.edge_us;
}

void advance_scripted_us(Uint32 us)
{
    Uint32 total = scripted.us + us;
    scripted.ms += total / 1000;
    scripted.us = total % 1000;
}

static void scripted_nap_us(uint32_t us)
{
    scripted.naps_us.push_back(us);
    advance_scripted_us(us);
    if (scripted.on_nap)
        scripted.on_nap();
}

void use_scripted_clock()
{
    scripted = ScriptedClock();
    clock_now = scripted_now;
    clock_sleep = scripted_sleep;
    clock_fine_us = scripted_fine_us;
    clock_nap_us = scripted_nap_us;
}

void reset_seam()
{
    clock_now = SDL_GetTicks;
    clock_sleep = SDL_Delay;
    clock_fine_us = monotonic_us;
    clock_nap_us = sleep_us;
    scripted = ScriptedClock();
}

SDL_Event key_down(int key)
{
    SDL_Event e;
    memset(&e, 0, sizeof e);
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = static_cast<decltype(e.key.keysym.sym)>(key);
    return e;
}

SDL_Event key_up(int key)
{
    SDL_Event e = key_down(key);
    e.type = SDL_KEYUP;
    e.key.state = SDL_RELEASED;
    return e;
}

SDL_Event button_down(int button)
{
    SDL_Event e;
    memset(&e, 0, sizeof e);
    e.type = SDL_JOYBUTTONDOWN;
    e.jbutton.state = SDL_PRESSED;
    e.jbutton.button = static_cast<Uint8>(button);
    return e;
}

SDL_Event button_up(int button)
{
    SDL_Event e = button_down(button);
    e.type = SDL_JOYBUTTONUP;
    e.jbutton.state = SDL_RELEASED;
    return e;
}

SDL_Event quit_event()
{
    SDL_Event e;
    memset(&e, 0, sizeof e);
    e.type = SDL_QUIT;
    return e;
}

bool push_event(SDL_Event event)
{
    return queue_event(&event);
}

bool push_events(std::initializer_list<SDL_Event> events)
{
    for (SDL_Event e : events)
        if (!push_event(e))
            return false;
    return true;
}

void discard_events()
{
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
    }
}

int pending_events()
{
    static SDL_Event seen[4096]; // SDL 1.2 queues at most 127; the tests never queue more
    SDL_PumpEvents();
    return peek_events(seen, 4096);
}

SDL_Event EventFlood::next()
{
    static const int keys[] = {SDLK_UP, SDLK_DOWN, SDLK_LEFT, SDLK_RIGHT, SDLK_RETURN, SDLK_a};
    static const int buttons[] = {0, 1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 13, 14, 15, 16, 17, 18};
    const unsigned key_count = sizeof keys / sizeof keys[0];
    const unsigned button_count = sizeof buttons / sizeof buttons[0];
    unsigned pick = rng_();
    bool down = (pick / 2) % 2;
    if (pick % 2) {
        int k = keys[pick / 4 % key_count];
        return down ? key_down(k) : key_up(k);
    }
    int b = buttons[pick / 4 % button_count];
    return down ? button_down(b) : button_up(b);
}

int differing_pixels(SDL_Surface *a, SDL_Surface *b, SDL_Rect area)
{
    SDL_LockSurface(a);
    SDL_LockSurface(b);
    int count = 0;
    for (int y = area.y; y < area.y + area.h; ++y)
        for (int x = area.x; x < area.x + area.w; ++x)
            count += surface_pixel(a, x, y) != surface_pixel(b, x, y);
    SDL_UnlockSurface(b);
    SDL_UnlockSurface(a);
    return count;
}

SDL_Rect banner_rect(const char *text)
{
    TTF_Font *font = TTF_OpenFont(FONT_FILE, LARGE_FONT_POINTS);
    int w = 0, h = 0;
    TTF_SizeText(font, text, &w, &h);
    TTF_CloseFont(font);
    SDL_Rect r;
    r.x = static_cast<Sint16>(SCREEN_WIDTH / 2 - w / 2);
    r.y = static_cast<Sint16>(SCREEN_HEIGHT / 2 - h / 2);
    r.w = static_cast<Uint16>(w);
    r.h = static_cast<Uint16>(h);
    return r;
}

std::vector<std::string> screenshots_here()
{
    std::set<std::string> names = screenshots_in(".");
    return std::vector<std::string>(names.begin(), names.end());
}

// Every test process (death-test children too) opens the display and fonts once, in the run
// folder where the build put the game's pictures and font.
int main(int argc, char **argv)
{
    // A death test runs this command line again; a cross build's runs through the emulator.
    std::vector<char *> line = command_line_through_emulator(argc, argv);
    int words = static_cast<int>(line.size()) - 1;
    testing::InitGoogleTest(&words, line.data());
    // SDL keeps a timer thread; a forked child could not shut it down, a re-run one can.
    // (Set the old way: Debian 11's googletest 1.10 has no GTEST_FLAG_SET.)
    ::testing::GTEST_FLAG(death_test_style) = "threadsafe";
    use_dummy_drivers();
    if (chdir(QUILLVEX_RUN_DIR) != 0) {
        fprintf(stderr, "no run folder %s\n", QUILLVEX_RUN_DIR);
        return 1;
    }
    catch_quit_signals();
    init_video();
    init_fonts();
    start_game(game);
    return RUN_ALL_TESTS();
}
