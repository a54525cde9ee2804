// The game's own mix, for the mix checks: starts the game's audio exactly as the game does
// (init_audio: the mixer, the five effects, the music looping at full music volume), then
// plays two minutes of real play over the music: kept attempts replayed through the game's
// simulation, tick by tick on the sound's clock, with the play loop's clock, countdown and
// settlement, so every effect sounds where and as often as the game plays it. Run it in a
// folder holding the game's files, with SDL_AUDIODRIVER=disk (SDL_DISKAUDIOFILE names the
// driver's file, SDL_DISKAUDIODELAY=0 lets it run faster than real time).
//
// A post-mix hook, the last step of SDL_mixer's callback, keeps the clock, records every
// buffer exactly as it goes to the driver and runs the ticks that are due, at the end of the
// buffer, so an effect they start sounds from the start of the next one; in the game an
// effect started during a tick sounds from the next buffer too. Every run makes the same
// capture. (The driver's own file also holds the silence SDL writes before the mixer's
// callback first runs, so its frames cannot be counted from the hook.)
//
// Usage: mix_capture OUTPUT_PREFIX [music-only]
// Writes OUTPUT_PREFIX.raw, the mixed buffers from the first (16-bit stereo, 22050 Hz), and
// OUTPUT_PREFIX.txt: "music FRAME", the frame where the music starts, then "FRAME SOUND" for
// each effect played. With music-only it plays no attempt: the music alone, on the same clock.

#include "base/random.h"
#include "base/sound.h"
#include "flow/game.h"
#include "flow/pacer.h"
#include "platform/audio.h"
#include "sim/rules.h"
#include "sim/sim.h"

#include "SDL.h"
#include "SDL_mixer.h"

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int RATE = 22050;
constexpr int BYTES_PER_FRAME = 4;
constexpr long END_SECONDS = 120;
// The title screen before the first attempt, and each result screen between attempts, while
// the player reads it and presses a button.
constexpr long FIRST_ATTEMPT_MS = 1000;
constexpr long SCREEN_MS = 2000;

// A kept attempt: the level, the seed the robots draw from and the held directions of each
// tick. Past the script's end the player holds nothing, and the ball rolls on by itself.
struct Attempt {
    int level;
    uint32_t seed;
    const char *script;
};

// Steering through a level won (22.5 s), a crowded level lost (17 s), an idle player on the
// first maze until the clock runs out with its countdown (60 s), then a crowded level again
// until the two minutes are up. The bench scripts were made to keep the ball alive; the golden
// one is the trace tests' idle input.
const Attempt ATTEMPTS[] = {
    {1, 3, QUILLVEX_BENCH_SCRIPTS "/level1-seed3.flags"},
    {58, 3, QUILLVEX_BENCH_SCRIPTS "/level58-seed3.flags"},
    {1, 37, QUILLVEX_GOLDEN_INPUTS "/idle-400.flags"},
    {51, 3, QUILLVEX_BENCH_SCRIPTS "/level51-seed3.flags"},
};
constexpr int ATTEMPT_COUNT = sizeof ATTEMPTS / sizeof ATTEMPTS[0];

struct Played {
    long frame;
    int sound;
};

// Touched only by the mixer thread until done is set, but for scripts, read before.
std::vector<int> scripts[ATTEMPT_COUNT];
bool music_only;
std::vector<Played> played;
std::vector<int16_t> mixed;
long frames_mixed = 0;
long music_start = -1;
int attempt = -1;     // the one being played; -1 before the first
long attempt_ms = 0;  // when it starts or started, on the music's clock
bool playing = false; // false on the screens between attempts
size_t ticks_run = 0; // in this attempt
int seconds_left = 0; // what the right panel shows
std::atomic<bool> done{false};

} // namespace

namespace {

World world; // the attempt being played

// Every effect the game starts, and when, handed to the game's own mixer as the play loop does.
void start_sound(int id)
{
    played.push_back({frames_mixed, id});
    play_sound(id);
}

void start_attempt(long now_ms)
{
    const Attempt &a = ATTEMPTS[attempt];
    init_genrand(world.random, a.seed);
    load_level(world, a.level);
    attempt_ms = now_ms;
    ticks_run = 0;
    seconds_left = CLOCK_SENTINEL;
    playing = true;
}

// The play loop's tick: input, simulation, then the clock, whose last ten seconds tick aloud.
void play_tick()
{
    const std::vector<int> &script = scripts[attempt];
    TickSounds sounds = run_tick(world, ticks_run < script.size() ? script[ticks_run] : 0);
    for (int k = 0; k < sounds.count; ++k)
        start_sound(sounds.ids[k]);
    const int t = seconds_left_after(static_cast<uint32_t>(ticks_run * TICK_MS));
    ++ticks_run;
    if (t != seconds_left && t >= 1 && t <= 10)
        start_sound(SOUND_TICK);
    seconds_left = t;
}

// Runs every tick due by now_ms; an attempt that ends settles as the play loop settles it,
// with its sound, and the next starts after a screen.
void play_until(long now_ms)
{
    if (!playing) {
        if (attempt + 1 < ATTEMPT_COUNT && now_ms >= attempt_ms) {
            ++attempt;
            start_attempt(now_ms);
        }
        return;
    }
    while (playing && attempt_ms + static_cast<long>(ticks_run) * TICK_MS <= now_ms) {
        if (!world.player.alive || world.robot_top == 0 || seconds_left <= 0) {
            const Settlement s = settle_attempt(ATTEMPTS[attempt].level, START_LIVES, seconds_left,
                                                world.player.alive);
            if (s.plays_sound)
                start_sound(s.sound);
            playing = false;
            attempt_ms = now_ms + SCREEN_MS; // the next one's start
            return;
        }
        play_tick();
    }
}

// Runs in the mixer thread after every buffer is mixed; play_sound takes the mixer lock,
// which SDL lets the mixer thread take again.
void keep_time(void *, Uint8 *stream, int len)
{
    if (done.load()) {
        return;
    }
    const int16_t *samples = reinterpret_cast<const int16_t *>(stream);
    mixed.insert(mixed.end(), samples, samples + len / 2);
    if (music_start < 0 && Mix_PlayingMusic()) {
        // The music starts on a buffer boundary, so it began with the buffer just mixed.
        music_start = frames_mixed;
        attempt_ms = FIRST_ATTEMPT_MS;
    }
    frames_mixed += len / BYTES_PER_FRAME;
    if (music_start < 0) {
        return;
    }
    const long now_ms = (frames_mixed - music_start) * 1000 / RATE;
    if (!music_only) {
        play_until(now_ms);
    }
    if (now_ms >= END_SECONDS * 1000) {
        done.store(true);
    }
}

bool read_script(const char *path, std::vector<int> &flags)
{
    FILE *file = std::fopen(path, "r");
    if (!file) {
        return false;
    }
    for (int f; std::fscanf(file, "%d", &f) == 1;) {
        flags.push_back(f);
    }
    std::fclose(file);
    return !flags.empty();
}

} // namespace

int main(int argc, char **argv)
{
    music_only = argc == 3 && std::strcmp(argv[2], "music-only") == 0;
    if (argc != 2 && !music_only) {
        std::fprintf(stderr, "usage: %s OUTPUT_PREFIX [music-only]\n", argv[0]);
        return 2;
    }
    for (int k = 0; k < ATTEMPT_COUNT; ++k) {
        if (!read_script(ATTEMPTS[k].script, scripts[k])) {
            std::fprintf(stderr, "mix_capture: no script %s\n", ATTEMPTS[k].script);
            return 1;
        }
    }
    mixed.reserve(static_cast<size_t>((END_SECONDS + 10) * RATE * 2));
    if (SDL_Init(0) < 0) {
        std::fprintf(stderr, "mix_capture: %s\n", SDL_GetError());
        return 1;
    }
    atexit(SDL_Quit);
    // Hooked before the mixer opens, so the clock sees every buffer from the first.
    Mix_SetPostMix(keep_time, nullptr);
    init_audio();
    while (!done.load()) {
        SDL_Delay(10);
    }
    const std::string prefix = argv[1];
    FILE *schedule = std::fopen((prefix + ".txt").c_str(), "w");
    FILE *raw = std::fopen((prefix + ".raw").c_str(), "wb");
    bool written = schedule && raw;
    if (written) {
        std::fprintf(schedule, "music %ld\n", music_start);
        for (const Played &p : played) {
            std::fprintf(schedule, "%ld %d\n", p.frame, p.sound);
        }
        // Little-endian, as the driver writes it.
        written = std::fwrite(mixed.data(), 2, mixed.size(), raw) == mixed.size();
    }
    written = (schedule && std::fclose(schedule) == 0) && written;
    written = (raw && std::fclose(raw) == 0) && written;
    if (!written) {
        std::fprintf(stderr, "mix_capture: cannot write %s.txt and .raw\n", prefix.c_str());
        return 1;
    }
    // Leaving runs the game's close_audio, which closes the mixer and with it the capture.
    return 0;
}
