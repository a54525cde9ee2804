#include "music_samples.h"

#include "synth.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int RATE = 22050;
// MikMod, under SDL_mixer, interpolates linearly between a sample's frames, which dulls what
// lies near the sample's own Nyquist frequency. Drums made at twice the output rate keep
// their top end through it, and sound in the game as in OpenMPT; the voice costs the mixer
// the same.
constexpr int DRUM_RATE = 2 * RATE;
constexpr float MIDDLE_C_HZ = 261.6256f; // what NOTE_C5 plays for the pitched samples
// The music's level in the game's mix (see gen_sounds.cpp): -21 LUFS integrated, its loudest
// peak near -9 dBFS, through SDL_mixer at its full music volume as through OpenMPT. It is set
// in the samples, because MikMod under SDL_mixer ignores the header's global and mix volumes
// (OpenMPT honours them, so they stay at values that make both players equally loud).
constexpr float SAMPLE_PEAK = 0.94f;

float seconds_at(int i, int rate = RATE)
{
    return static_cast<float>(i) / static_cast<float>(rate);
}

// Noise kept below what the game's 22050 Hz output can carry.
class BandLimitedNoise {
  public:
    explicit BandLimitedNoise(uint32_t seed) : noise_(seed)
    {
    }
    float next()
    {
        const float CUTOFF_HZ = 9000.0f;
        return second_.step(first_.step(noise_.next(), CUTOFF_HZ, DRUM_RATE), CUTOFF_HZ,
                            DRUM_RATE) *
               2.0f;
    }

  private:
    Noise noise_;
    LowPass first_;
    LowPass second_;
};

std::vector<int16_t> finish(Signal s)
{
    normalize_peak(s, SAMPLE_PEAK);
    fade_ends(s, 0, 64);
    return to_pcm16(s);
}

// Every drum is short and ends by itself: a voice that has finished costs the mixer nothing.
std::vector<int16_t> make_kick()
{
    Signal s(static_cast<size_t>(frames_for(0.14f, DRUM_RATE)));
    BandLimitedNoise noise(0x4B1Cu);
    float phase = 0.0f;
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = seconds_at(static_cast<int>(i), DRUM_RATE);
        phase += (48.0f + 120.0f * decay(t, 0.025f)) / DRUM_RATE;
        // A short click on top lets the kick through a small speaker that drops its low end.
        const float click = noise.next() * decay(t, 0.002f);
        s[i] = std::sin(TWO_PI * phase) * decay(t, 0.07f) + 0.3f * click;
    }
    return finish(s);
}

std::vector<int16_t> make_snare()
{
    Signal s(static_cast<size_t>(frames_for(0.14f, DRUM_RATE)));
    BandLimitedNoise noise(0x5AAEu);
    LowPass body;
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = seconds_at(static_cast<int>(i), DRUM_RATE);
        const float rattle = body.step(noise.next(), 7000.0f, DRUM_RATE) * decay(t, 0.045f);
        const float tone = std::sin(TWO_PI * 190.0f * t) * decay(t, 0.03f);
        s[i] = rattle + 0.6f * tone;
    }
    return finish(s);
}

// Noise less its low part: the bright hiss of a hi-hat or a cymbal.
std::vector<int16_t> make_hiss(float seconds, float tau, uint32_t seed)
{
    Signal s(static_cast<size_t>(frames_for(seconds, DRUM_RATE)));
    BandLimitedNoise noise(seed);
    LowPass dull;
    for (size_t i = 0; i < s.size(); ++i) {
        const float n = noise.next();
        s[i] = (n - dull.step(n, 6000.0f, DRUM_RATE)) *
               decay(seconds_at(static_cast<int>(i), DRUM_RATE), tau);
    }
    return finish(s);
}

// A wave of a few harmonics, odd ones strong: a soft square that stays clear of aliasing up
// to the melody's top note.
float lead_wave(float cycles)
{
    const int HARMONICS = 9;
    float v = 0.0f;
    for (int k = 1; k <= HARMONICS; ++k) {
        const float kf = static_cast<float>(k);
        v += std::sin(TWO_PI * kf * cycles) * (k % 2 ? 1.0f : 0.35f) / kf;
    }
    return v;
}

constexpr int LEAD_CYCLE = 64;                 // frames a cycle at middle C
constexpr int LEAD_HEAD = 1024;                // attack and settle, played once
constexpr int LEAD_LOOP = 128 * 64;            // 128 cycles of the main oscillator
constexpr float LEAD_DETUNE = 129.0f / 128.0f; // the second one runs 129 in the same loop

// The melody voice: a quick attack that settles into a held tone of two slightly detuned
// oscillators. Both make whole cycles in the loop, so it repeats without a seam for as long
// as the pattern holds the note; the pattern cuts it.
std::vector<int16_t> make_lead()
{
    const int ATTACK = 100;
    const float SUSTAIN = 0.75f;
    Signal s(static_cast<size_t>(LEAD_HEAD + LEAD_LOOP));
    for (int i = 0; i < static_cast<int>(s.size()); ++i) {
        float envelope = SUSTAIN;
        if (i < ATTACK) {
            envelope = static_cast<float>(i) / ATTACK;
        } else if (i < LEAD_HEAD) {
            const float left = 1.0f - static_cast<float>(i - ATTACK) / (LEAD_HEAD - ATTACK);
            envelope = SUSTAIN + (1.0f - SUSTAIN) * left * left;
        }
        const float cycles = static_cast<float>(i) / LEAD_CYCLE;
        s[static_cast<size_t>(i)] =
            envelope * (lead_wave(cycles) + 0.5f * lead_wave(cycles * LEAD_DETUNE));
    }
    normalize_peak(s, SAMPLE_PEAK);
    return to_pcm16(s);
}

constexpr int BASS_CYCLE = 128;
constexpr int BASS_CYCLES = 4;

// One saw-like cycle repeated, looped so a bass note holds until the pattern cuts it.
std::vector<int16_t> make_bass()
{
    const int HARMONICS = 10;
    Signal s(static_cast<size_t>(BASS_CYCLE * BASS_CYCLES));
    for (size_t i = 0; i < s.size(); ++i) {
        const float x = TWO_PI * static_cast<float>(i % BASS_CYCLE) / BASS_CYCLE;
        float v = 0.0f;
        for (int k = 1; k <= HARMONICS; ++k) {
            v += std::sin(static_cast<float>(k) * x) / std::pow(static_cast<float>(k), 1.2f);
        }
        s[i] = v;
    }
    normalize_peak(s, SAMPLE_PEAK);
    return to_pcm16(s);
}

// A short electric-piano stab of a whole triad on middle C: one voice plays the chord.
std::vector<int16_t> make_stab(int third)
{
    const int TONES[] = {0, third, 7, 12};
    Signal s(static_cast<size_t>(frames_for(0.16f, RATE)));
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = seconds_at(static_cast<int>(i));
        float v = 0.0f;
        for (int semitones : TONES) {
            const float f = MIDDLE_C_HZ * std::pow(2.0f, static_cast<float>(semitones) / 12.0f);
            v +=
                std::sin(TWO_PI * f * t) + 0.4f * std::sin(TWO_PI * 2.0f * f * t) * decay(t, 0.03f);
        }
        s[i] = v * std::min(1.0f, t / 0.003f) * decay(t, 0.09f);
    }
    return finish(s);
}

} // namespace

std::vector<ItSample> make_samples()
{
    const int CENTRE = 32;
    return {
        {"kick", make_kick(), -1, DRUM_RATE, CENTRE},
        {"snare", make_snare(), -1, DRUM_RATE, 27},
        {"hat", make_hiss(0.04f, 0.012f, 0x4A7u), -1, DRUM_RATE, 40},
        {"open hat", make_hiss(0.18f, 0.06f, 0x0FE7u), -1, DRUM_RATE, 40},
        {"crash", make_hiss(0.70f, 0.25f, 0xC7A5u), -1, DRUM_RATE, 24},
        {"bass", make_bass(), 0, static_cast<int>(std::lround(MIDDLE_C_HZ * BASS_CYCLE)), CENTRE},
        {"lead", make_lead(), LEAD_HEAD, static_cast<int>(std::lround(MIDDLE_C_HZ * LEAD_CYCLE)),
         CENTRE},
        {"major", make_stab(4), -1, RATE, 20},
        {"minor", make_stab(3), -1, RATE, 20},
    };
}
