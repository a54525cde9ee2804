// Small synthesis toolkit shared by the sound-effect and music generators. Signals are
// float buffers in -1..1; everything is deterministic so that every build makes the same files.
#pragma once

#include <cstdint>
#include <vector>

using Signal = std::vector<float>;

constexpr float PI = 3.14159265358979f;
constexpr float TWO_PI = 2.0f * PI;

// Fixed-seed white noise in -1..1 (a plain linear congruential generator).
class Noise {
  public:
    explicit Noise(uint32_t seed) : state_(seed)
    {
    }
    float next();

  private:
    uint32_t state_;
};

// One-pole low-pass filter; cutoff may change per sample for sweeps.
class LowPass {
  public:
    float step(float in, float cutoff_hz, int sample_rate);

  private:
    float out_ = 0.0f;
};

// Chamberlin state-variable filter, band-pass output.
class BandPass {
  public:
    float step(float in, float centre_hz, float q, int sample_rate);

  private:
    float low_ = 0.0f;
    float band_ = 0.0f;
};

int frames_for(float seconds, int sample_rate);

// exp(-t / tau) decay envelope value.
float decay(float t, float tau);

// Short linear fades at both ends so that no sound starts or stops with a click.
void fade_ends(Signal &s, int fade_in_frames, int fade_out_frames);

// Scales the signal so its largest magnitude is peak (0..1).
void normalize_peak(Signal &s, float peak);

float peak_of(const Signal &s);
// The largest magnitude of the continuous wave the samples stand for, between samples too:
// what a converter puts out, and what an EBU R128 meter reads as the true peak.
float true_peak_of(const Signal &s);

// Gentle saturation: rounds off the highest peaks so that a sound can be made louder without
// its peaks growing as fast. drive > 0; the result keeps the input's peak.
void soft_limit(Signal &s, float drive);

// The loudness of a sound's loudest 400 ms, in LUFS as an EBU R128 meter reads it (K-weighted,
// ITU-R BS.1770), for a mono sound played the same on both channels of a stereo output, as
// the game's mixer plays an effect. Silence is taken before and after it, so a sound shorter
// than the window is measured with the quiet around it.
float loudest_momentary_lufs(const Signal &s, int sample_rate);

std::vector<int16_t> to_pcm16(const Signal &s);
