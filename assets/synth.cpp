#include "synth.h"

#include <algorithm>
#include <cmath>

float Noise::next()
{
    state_ = state_ * 1664525u + 1013904223u;
    // The top 24 bits are the well-mixed ones in an LCG.
    return static_cast<float>(state_ >> 8) / 8388608.0f - 1.0f;
}

float LowPass::step(float in, float cutoff_hz, int sample_rate)
{
    const float a = 1.0f - std::exp(-TWO_PI * cutoff_hz / static_cast<float>(sample_rate));
    out_ += a * (in - out_);
    return out_;
}

float BandPass::step(float in, float centre_hz, float q, int sample_rate)
{
    // Beyond a sixth of the rate the Chamberlin form turns unstable.
    const float f_limit = static_cast<float>(sample_rate) / 6.0f;
    const float f =
        2.0f * std::sin(PI * std::min(centre_hz, f_limit) / static_cast<float>(sample_rate));
    low_ += f * band_;
    const float high = in - low_ - band_ / q;
    band_ += f * high;
    return band_;
}

int frames_for(float seconds, int sample_rate)
{
    return static_cast<int>(seconds * static_cast<float>(sample_rate));
}

float decay(float t, float tau)
{
    return std::exp(-t / tau);
}

void fade_ends(Signal &s, int fade_in_frames, int fade_out_frames)
{
    const int n = static_cast<int>(s.size());
    const int fade_in = std::min(fade_in_frames, n / 2);
    const int fade_out = std::min(fade_out_frames, n / 2);
    for (int i = 0; i < fade_in; ++i) {
        s[static_cast<size_t>(i)] *= static_cast<float>(i) / static_cast<float>(fade_in);
    }
    for (int i = 0; i < fade_out; ++i) {
        s[static_cast<size_t>(n - 1 - i)] *= static_cast<float>(i) / static_cast<float>(fade_out);
    }
}

float peak_of(const Signal &s)
{
    float biggest = 0.0f;
    for (float v : s) {
        biggest = std::max(biggest, std::fabs(v));
    }
    return biggest;
}

float rms_of(const Signal &s)
{
    double sum = 0.0;
    for (float v : s) {
        sum += static_cast<double>(v) * v;
    }
    return s.empty() ? 0.0f : static_cast<float>(std::sqrt(sum / static_cast<double>(s.size())));
}

void soft_limit(Signal &s, float drive)
{
    const float peak = peak_of(s);
    if (peak <= 0.0f) {
        return;
    }
    const float scale = peak / std::tanh(drive);
    for (float &v : s) {
        v = scale * std::tanh(drive * v / peak);
    }
}

void normalize_peak(Signal &s, float peak)
{
    const float biggest = peak_of(s);
    if (biggest <= 0.0f) {
        return;
    }
    const float gain = peak / biggest;
    for (float &v : s) {
        v *= gain;
    }
}

std::vector<int16_t> to_pcm16(const Signal &s)
{
    std::vector<int16_t> out;
    out.reserve(s.size());
    for (float v : s) {
        const float clamped = std::clamp(v, -1.0f, 1.0f);
        out.push_back(static_cast<int16_t>(std::lround(clamped * 32767.0f)));
    }
    return out;
}
