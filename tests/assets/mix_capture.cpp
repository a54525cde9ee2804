// The game's own mix, for the mix checks: starts the game's audio exactly as the game does
// (init_audio: the mixer, the five effects, the music looping at full music volume), then
// plays a scripted attempt through play_sound over the music: discuses launched in bursts
// as a player steers, robots destroyed alone and in quick pairs, a ball lost, the countdown
// ticks and the time-up buzzer. Run it in a folder holding the game's files, with
// SDL_AUDIODRIVER=disk (SDL_DISKAUDIOFILE names the driver's file, SDL_DISKAUDIODELAY=0 lets
// it run faster than real time).
//
// A post-mix hook, the last step of SDL_mixer's callback, keeps the script's clock and
// records every buffer exactly as it goes to the driver. It plays each effect when its time
// comes, at the end of a buffer, so the effect sounds from the start of the next one. Every
// run makes the same capture. (The driver's own file also holds the silence SDL writes
// before the mixer's callback first runs, so its frames cannot be counted from the hook.)
//
// Usage: mix_capture OUTPUT_PREFIX [music-only]
// Writes OUTPUT_PREFIX.raw, the mixed buffers from the first (16-bit stereo, 22050 Hz), and
// OUTPUT_PREFIX.txt: "music FRAME", the frame where the music starts, then "FRAME SOUND" for
// each effect played. With music-only it plays no effect: the music alone, on the same clock.

#include "base/sound.h"
#include "platform/audio.h"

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
constexpr double END_SECONDS = 80.0; // past the music's first loop point

struct Cue {
    double seconds; // after the music starts
    int sound;
};

// A player steering through a corridor: four turns, two of them quick.
void add_burst(std::vector<Cue> &cues, double at)
{
    for (double offset : {0.0, 0.3, 0.85, 1.4}) {
        cues.push_back({at + offset, SOUND_DISCUS});
    }
}

std::vector<Cue> make_script()
{
    std::vector<Cue> cues;
    for (double at : {1.0, 7.0, 13.5, 19.0, 27.0, 33.5, 39.0, 44.0, 47.5, 53.0, 61.0, 66.5, 72.0}) {
        add_burst(cues, at);
    }
    // Robots alone, in quick pairs, on the music's loudest downbeats, and with a launch.
    for (double at :
         {3.0, 9.6, 9.9, 16.2, 23.4, 28.8, 34.56, 40.1, 48.0, 57.6, 64.8, 65.05, 74.88}) {
        cues.push_back({at, SOUND_ROBOT});
    }
    cues.push_back({27.0, SOUND_ROBOT});
    cues.push_back({25.0, SOUND_BALL});
    cues.push_back({69.12, SOUND_BALL});
    cues.push_back({69.12, SOUND_DISCUS});
    // The clock's last ten seconds, then time up.
    for (int s = 10; s >= 1; --s) {
        cues.push_back({60.0 - s, SOUND_TICK});
    }
    cues.push_back({60.0, SOUND_TIMEUP});
    return cues;
}

struct Played {
    long frame;
    int sound;
};

// Touched only by the mixer thread until done is set.
std::vector<Cue> script;
std::vector<bool> cued;
std::vector<Played> played;
std::vector<int16_t> mixed;
long frames_mixed = 0;
long music_start = -1;
std::atomic<bool> done{false};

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
    }
    frames_mixed += len / BYTES_PER_FRAME;
    if (music_start < 0) {
        return;
    }
    const double now = static_cast<double>(frames_mixed - music_start) / RATE;
    for (size_t i = 0; i < script.size(); ++i) {
        if (!cued[i] && script[i].seconds <= now) {
            play_sound(script[i].sound);
            played.push_back({frames_mixed, script[i].sound});
            cued[i] = true;
        }
    }
    if (now >= END_SECONDS) {
        done.store(true);
    }
}

} // namespace

int main(int argc, char **argv)
{
    const bool music_only = argc == 3 && std::strcmp(argv[2], "music-only") == 0;
    if (argc != 2 && !music_only) {
        std::fprintf(stderr, "usage: %s OUTPUT_PREFIX [music-only]\n", argv[0]);
        return 2;
    }
    if (!music_only) {
        script = make_script();
    }
    cued.assign(script.size(), false);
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
