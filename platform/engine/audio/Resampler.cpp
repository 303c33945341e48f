#include "platform/engine/audio/Resampler.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <numbers>

namespace engine {
namespace {

// Kernel: sinc windowed by Blackman over HALF_TAPS input samples each side, tabulated at PHASES
// fractional offsets and interpolated linearly between them.
constexpr int HALF_TAPS = 16;
constexpr int PHASES = 512;

struct Kernel {
    double cutoff = 1;  // relative to the input Nyquist
    std::vector<float> table;  // (PHASES + 1) rows of 2 * HALF_TAPS taps

    explicit Kernel(double cutoffIn) : cutoff(cutoffIn), table((PHASES + 1) * 2 * HALF_TAPS) {
        for (int p = 0; p <= PHASES; ++p) {
            double frac = double(p) / PHASES;
            double sum = 0;
            float* row = &table[p * 2 * HALF_TAPS];
            for (int k = 0; k < 2 * HALF_TAPS; ++k) {
                // Tap k weighs input sample (i0 - HALF_TAPS + 1 + k); x is its distance from the point.
                double x = (k - HALF_TAPS + 1) - frac;
                double sinc = x == 0 ? 1.0 : std::sin(std::numbers::pi * cutoff * x) / (std::numbers::pi * cutoff * x);
                double w = (x + HALF_TAPS) / (2.0 * HALF_TAPS);  // 0..1 across the window
                double window = 0.42 - 0.5 * std::cos(2 * std::numbers::pi * w) + 0.08 * std::cos(4 * std::numbers::pi * w);
                if (w <= 0 || w >= 1) window = 0;
                row[k] = float(sinc * window);
                sum += row[k];
            }
            // Unity gain at DC for every phase.
            for (int k = 0; k < 2 * HALF_TAPS; ++k) row[k] = float(row[k] / sum);
        }
    }
};

}  // namespace

int64_t Resampler::OutputFrames(int64_t frames, int inRate, int outRate) {
    if (inRate <= 0 || outRate <= 0 || frames <= 0) return 0;
    return (frames * outRate + inRate / 2) / inRate;
}

std::vector<float> Resampler::Resample(const std::vector<float>& samples, int channels, int inRate,
                                       int outRate) {
    assert(channels > 0 && inRate > 0 && outRate > 0);
    if (inRate == outRate) return samples;
    const int64_t inFrames = int64_t(samples.size()) / channels;
    const int64_t outFrames = OutputFrames(inFrames, inRate, outRate);
    std::vector<float> out(size_t(outFrames * channels), 0.f);
    if (outFrames == 0) return out;

    // Downsampling lowers the cutoff below the new Nyquist; a little headroom against aliasing.
    const double cutoff = std::min(1.0, double(outRate) / inRate) * 0.97;
    const Kernel kernel(cutoff);
    const double step = double(inRate) / outRate;

    for (int64_t n = 0; n < outFrames; ++n) {
        const double t = n * step;
        const int64_t i0 = int64_t(std::floor(t));
        const double phase = (t - i0) * PHASES;
        const int p = std::min(int(phase), PHASES - 1);
        const float mix = float(phase - p);
        const float* rowA = &kernel.table[p * 2 * HALF_TAPS];
        const float* rowB = rowA + 2 * HALF_TAPS;
        const int64_t first = i0 - HALF_TAPS + 1;
        for (int c = 0; c < channels; ++c) {
            float acc = 0;
            for (int k = 0; k < 2 * HALF_TAPS; ++k) {
                const int64_t i = first + k;
                if (i < 0 || i >= inFrames) continue;
                const float w = rowA[k] + (rowB[k] - rowA[k]) * mix;
                acc += w * samples[size_t(i * channels + c)];
            }
            out[size_t(n * channels + c)] = acc;
        }
    }
    return out;
}

}  // namespace engine
