// Synthesizes the game's five sound effects as 22050 Hz mono 16-bit WAV files, mastered
// together with the music (gen_music.cpp) for the game's own mix: each effect stands above
// the music by its loudness, and an effect's peak over the music's stays below full scale.
//
// Usage: gen_sounds OUTPUT_DIR

#include "base/asset_files.h"
#include "synth.h"
#include "wav_writer.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int RATE = 22050;
// A fast attack keeps the tick crisp; the longer release avoids a click at the end.
constexpr int FADE_IN_FRAMES = 8;
constexpr int FADE_OUT_FRAMES = 96;

float seconds_at(int i)
{
    return static_cast<float>(i) / RATE;
}

// A falling "wah-wah" of four notes, each opening and closing a low-pass, over a crash.
Signal make_ball_lost()
{
    const float NOTE_HZ[] = {392.0f, 370.0f, 349.2f, 311.1f};
    const float NOTE_LENGTH = 0.30f;
    const int n = frames_for(1.40f, RATE);
    Signal s(static_cast<size_t>(n));
    Noise noise(0xBA11u);
    LowPass wah;
    LowPass crash_tone;
    float phase = 0.0f;
    for (int i = 0; i < n; ++i) {
        const float t = seconds_at(i);
        const int note = std::min(3, static_cast<int>(t / NOTE_LENGTH));
        const float in_note = t - note * NOTE_LENGTH;
        // The last note sags and wobbles like a sad trombone.
        const bool last = note == 3;
        const float bend = last ? std::pow(0.5f, (t - 3 * NOTE_LENGTH) * 1.2f) : 1.0f;
        const float vibrato = last ? 1.0f + 0.02f * std::sin(TWO_PI * 6.0f * t) : 1.0f;
        phase += NOTE_HZ[note] * bend * vibrato / RATE;
        phase -= std::floor(phase);
        const float saw = 2.0f * phase - 1.0f;
        const float open = std::sin(PI * std::min(1.0f, in_note / (last ? 0.50f : NOTE_LENGTH)));
        const float body =
            wah.step(saw, 300.0f + 2200.0f * open, RATE) * (last ? decay(in_note, 0.35f) : 0.9f);
        const float crash = crash_tone.step(noise.next(), 5000.0f, RATE) * 0.8f * decay(t, 0.12f);
        s[static_cast<size_t>(i)] = body + crash;
    }
    return s;
}

// A short rising zip: band-passed noise whose centre sweeps up, with a faint tone under it.
Signal make_discus_thrown()
{
    const float LENGTH = 0.28f;
    const int n = frames_for(LENGTH, RATE);
    Signal s(static_cast<size_t>(n));
    Noise noise(0xD15Cu);
    BandPass band;
    float phase = 0.0f;
    for (int i = 0; i < n; ++i) {
        const float t = seconds_at(i);
        const float progress = t / LENGTH;
        const float centre = 500.0f + 3000.0f * progress * progress;
        const float envelope = std::sin(PI * std::sqrt(progress));
        phase += (400.0f + 1400.0f * progress) / RATE;
        const float tone = 0.25f * std::sin(TWO_PI * phase);
        s[static_cast<size_t>(i)] = (band.step(noise.next(), centre, 4.0f, RATE) + tone) * envelope;
    }
    return s;
}

// A blast: a low thump falling in pitch, a noise burst whose low-pass closes, and at the start
// a coarse, sample-and-hold crunch of metal.
Signal make_robot_destroyed()
{
    const int CRUNCH_HOLD_FRAMES = 9;
    const int n = frames_for(0.90f, RATE);
    Signal s(static_cast<size_t>(n));
    Noise noise(0x0B07u);
    Noise crunch_noise(0xC0DEu);
    LowPass rumble;
    float phase = 0.0f;
    float held = 0.0f;
    for (int i = 0; i < n; ++i) {
        const float t = seconds_at(i);
        phase += (40.0f + 90.0f * decay(t, 0.08f)) / RATE;
        const float thump = std::sin(TWO_PI * phase) * decay(t, 0.18f);
        const float burst =
            rumble.step(noise.next(), 200.0f + 6000.0f * decay(t, 0.10f), RATE) * decay(t, 0.30f);
        if (i % CRUNCH_HOLD_FRAMES == 0) {
            held = crunch_noise.next();
        }
        const float crunch = held * decay(t, 0.05f);
        // Soft saturation gives the blast body without a sharp peak setting the level.
        s[static_cast<size_t>(i)] = std::tanh(2.0f * (0.9f * thump + 1.6f * burst + 0.6f * crunch));
    }
    return s;
}

// A woodblock: two inharmonic partials that ring for a few hundredths of a second, long
// enough to carry over the music, plus a faint click.
Signal make_tick()
{
    const int n = frames_for(0.08f, RATE);
    Signal s(static_cast<size_t>(n));
    Noise noise(0x71C4u);
    for (int i = 0; i < n; ++i) {
        const float t = seconds_at(i);
        const float partials = std::sin(TWO_PI * 1250.0f * t) +
                               0.5f * std::sin(TWO_PI * 3430.0f * t) * decay(t, 0.01f);
        const float click = noise.next() * decay(t, 0.0015f);
        s[static_cast<size_t>(i)] = partials * decay(t, 0.05f) + 0.2f * click;
    }
    return s;
}

// Three pulses of a harsh two-tone buzzer; the close pair of pitches beats like an alarm.
Signal make_time_up()
{
    const float PULSE = 0.30f;
    const float GAP = 0.10f;
    const int PULSES = 3;
    const int n = frames_for(PULSES * (PULSE + GAP), RATE);
    Signal s(static_cast<size_t>(n));
    LowPass soften;
    for (int i = 0; i < n; ++i) {
        const float t = seconds_at(i);
        const float in_pulse = std::fmod(t, PULSE + GAP);
        const float gate = in_pulse < PULSE ? 1.0f : 0.0f;
        const float a = std::sin(TWO_PI * 220.0f * t) >= 0.0f ? 1.0f : -1.0f;
        const float b = std::sin(TWO_PI * 233.1f * t) >= 0.0f ? 1.0f : -1.0f;
        s[static_cast<size_t>(i)] = soften.step((a + b) * 0.5f * gate, 3000.0f, RATE);
    }
    return s;
}

// The mix. The music plays at -21 LUFS integrated (the game's music volume at its highest),
// its loudest peak under -9 dBFS (gen_music.cpp). Each effect is set by its loudest 400 ms
// as the game plays it, on both channels, at some loudness units above the music: far enough
// to be heard over it, not so far that the music is lost under the effects. The discus, heard
// at every turn, sits lowest; the rare, important sounds highest. Soft limiting brings each
// effect's peak nearer its loudness, and its peak stays low enough that it and the music's
// loudest peak together stay under -1 dBFS.
constexpr float MUSIC_LUFS = -21.0f;
constexpr float MUSIC_PEAK_DB = -9.0f;
constexpr float MIX_PEAK_DB = -1.0f;

struct Effect {
    Signal (*make)();
    float over_music_lu;
    float drive; // soft limiting, to bring the peaks closer to the loudness
};

// In the order of the game's sound list.
const Effect EFFECTS[SOUND_FILE_COUNT] = {
    {make_ball_lost, 7.0f, 1.5f},       {make_discus_thrown, 4.3f, 2.0f},
    {make_robot_destroyed, 7.0f, 1.0f}, {make_tick, 6.0f, 3.0f},
    {make_time_up, 7.0f, 0.5f},
};

float from_db(float db)
{
    return std::pow(10.0f, db / 20.0f);
}

float to_db(float v)
{
    return 20.0f * std::log10(v);
}

// The highest peak an effect may have: over the music's loudest peak it must stay under the
// mix's. Passing it is a mastering mistake, so the build fails.
float peak_ceiling_db()
{
    return to_db(from_db(MIX_PEAK_DB) - from_db(MUSIC_PEAK_DB));
}

// Shapes and levels one effect; false when its peak would pass the ceiling.
bool master(Signal &s, const Effect &effect)
{
    soft_limit(s, effect.drive);
    fade_ends(s, FADE_IN_FRAMES, FADE_OUT_FRAMES);
    const float target = MUSIC_LUFS + effect.over_music_lu;
    const float gain = from_db(target - loudest_momentary_lufs(s, RATE));
    for (float &v : s) {
        v *= gain;
    }
    return to_db(true_peak_of(s)) <= peak_ceiling_db();
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIR\n", argv[0]);
        return 2;
    }
    for (int k = 0; k < SOUND_FILE_COUNT; ++k) {
        const Effect &effect = EFFECTS[k];
        Signal s = effect.make();
        const std::string path = std::string(argv[1]) + "/" + asset_name(SOUND_FILES[k]);
        if (!master(s, effect)) {
            std::fprintf(stderr, "gen_sounds: %s peaks at %.1f dB, above %.1f dB\n", path.c_str(),
                         to_db(true_peak_of(s)), peak_ceiling_db());
            return 1;
        }
        if (!write_wav_mono16(path, RATE, to_pcm16(s))) {
            std::fprintf(stderr, "gen_sounds: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
