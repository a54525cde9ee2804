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

float true_peak_of(const Signal &s)
{
    // The wave read at eight points between each pair of samples through a Blackman-windowed
    // sinc reaching 32 samples either way; silence beyond the ends.
    const int PHASES = 8;
    const int REACH = 32;
    const int n = static_cast<int>(s.size());
    float biggest = peak_of(s);
    for (int p = 1; p < PHASES; ++p) {
        const double offset = static_cast<double>(p) / PHASES;
        double taps[2 * REACH];
        for (int k = 0; k < 2 * REACH; ++k) {
            const double x = k - (REACH - 1) - offset; // distance from the point read, in samples
            const double w =
                0.42 + 0.5 * std::cos(PI * x / REACH) + 0.08 * std::cos(2 * PI * x / REACH);
            taps[k] = (std::fabs(x) < 1e-9 ? 1.0 : std::sin(PI * x) / (PI * x)) * w;
        }
        for (int i = -REACH; i < n + REACH; ++i) {
            double v = 0.0;
            for (int k = 0; k < 2 * REACH; ++k) {
                const int at = i - (REACH - 1) + k;
                if (at >= 0 && at < n) {
                    v += taps[k] * s[static_cast<size_t>(at)];
                }
            }
            biggest = std::max(biggest, static_cast<float>(std::fabs(v)));
        }
    }
    return biggest;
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

// One second-order section, direct form I.
struct Biquad {
    double b0, b1, b2, a1, a2;
    double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;
    double step(double x)
    {
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

// BS.1770's K-weighting at any rate: a high shelf of +4 dB above about 1.7 kHz, for the head,
// then a high-pass near 38 Hz. The analogue prototypes, warped to the rate, are the ones
// libebur128 uses; the effects measure as ffmpeg's ebur128 filter reads them, to a tenth of
// a dB.
static Biquad shelf_filter(int sample_rate)
{
    const double F0 = 1681.974450955533, GAIN_DB = 3.999843853973347, Q = 0.7071752369554196;
    const double k = std::tan(PI * F0 / sample_rate);
    const double vh = std::pow(10.0, GAIN_DB / 20.0);
    const double vb = std::pow(vh, 0.4996667741545416);
    const double a0 = 1.0 + k / Q + k * k;
    return {(vh + vb * k / Q + k * k) / a0, 2.0 * (k * k - vh) / a0, (vh - vb * k / Q + k * k) / a0,
            2.0 * (k * k - 1.0) / a0, (1.0 - k / Q + k * k) / a0};
}

static Biquad high_pass_filter(int sample_rate)
{
    const double F0 = 38.13547087602444, Q = 0.5003270373238773;
    const double k = std::tan(PI * F0 / sample_rate);
    const double a0 = 1.0 + k / Q + k * k;
    return {1.0, -2.0, 1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / Q + k * k) / a0};
}

float loudest_momentary_lufs(const Signal &s, int sample_rate)
{
    const size_t window = static_cast<size_t>(sample_rate) * 4 / 10;
    Biquad shelf = shelf_filter(sample_rate);
    Biquad high_pass = high_pass_filter(sample_rate);
    // Squares of the weighted signal, on past the end while the filters ring and the window
    // slides off the sound; a running sum gives every window's energy.
    std::vector<double> energy(s.size() + window, 0.0);
    for (size_t i = 0; i < energy.size(); ++i) {
        const double y = high_pass.step(shelf.step(i < s.size() ? s[i] : 0.0f));
        energy[i] = y * y;
    }
    double sum = 0.0;
    double loudest = 0.0;
    for (size_t i = 0; i < energy.size(); ++i) {
        sum += energy[i] - (i >= window ? energy[i - window] : 0.0);
        loudest = std::max(loudest, sum);
    }
    // Two channels alike, each weighted 1: twice one channel's mean square.
    const double mean_square = 2.0 * loudest / static_cast<double>(window);
    return static_cast<float>(-0.691 + 10.0 * std::log10(std::max(mean_square, 1e-20)));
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
