#include "platform/engine/audio/Resampler.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <numbers>
#include <numeric>

namespace engine {
namespace {

// Windowed-sinc low-pass: sinc(u) under a Blackman window over |u| < HALF_WIDTH, where u is the distance
// in units of the lower of the two rates' sample periods. Upsampling it spans 2 * HALF_WIDTH input samples;
// downsampling by r it spans r times as many, so the cutoff follows the new Nyquist at any ratio.
constexpr int HALF_WIDTH = 16;
constexpr int STEPS = 256;  // table entries per unit of u
// A little below Nyquist, so the transition band does not fold back.
constexpr double CUTOFF = 0.95;

class Kernel {
public:
    Kernel() : table_(size_t(HALF_WIDTH * STEPS + 2)) {
        for (size_t k = 0; k < table_.size(); ++k) {
            const double u = double(k) / STEPS;
            const double x = std::numbers::pi * u * CUTOFF;
            const double sinc = u == 0 ? 1.0 : std::sin(x) / x;
            const double w = 0.5 + u / (2.0 * HALF_WIDTH);  // 0.5 at the centre, 1 at the edge
            const double window = u >= HALF_WIDTH ? 0.0
                                                  : 0.42 - 0.5 * std::cos(2 * std::numbers::pi * w) +
                                                        0.08 * std::cos(4 * std::numbers::pi * w);
            table_[k] = float(sinc * window);
        }
    }
    // The kernel at distance |u|, interpolated between table entries.
    float At(double u) const {
        const double pos = std::fabs(u) * STEPS;
        const size_t i = size_t(pos);
        if (i + 1 >= table_.size()) return 0;
        const float f = float(pos - double(i));
        return table_[i] + (table_[i + 1] - table_[i]) * f;
    }

private:
    std::vector<float> table_;  // symmetric: only u >= 0
};

const Kernel& SharedKernel() {
    static const Kernel kernel;
    return kernel;
}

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

    const Kernel& kernel = SharedKernel();
    const double step = double(inRate) / outRate;      // input frames per output frame
    const double scale = std::min(1.0, 1.0 / step);    // u per input frame
    const double reach = HALF_WIDTH / scale;           // input frames either side

    // Output frame n sits at input position n * in / out. With the rates reduced to in' / out', the
    // fractional part repeats every out' frames, so for common rate pairs (48000 / 44100 is 160 / 147)
    // each phase's weights are worked out once.
    const int64_t g = std::gcd(int64_t(inRate), int64_t(outRate));
    const int64_t inStep = inRate / g, phases = outRate / g;
    const int span = int(2 * std::ceil(reach) + 2);
    const bool tabulate = phases <= 4096;
    std::vector<float> table;
    std::vector<int64_t> firstOffset;  // first input frame of a phase, relative to floor(t)

    // Weights of one output position, normalized over the whole span (missing samples count as 0, so
    // the gain is the same at the edges); returns the first input frame they apply to.
    auto weightsAt = [&](double t, float* w) {
        const int64_t first = int64_t(std::ceil(t - reach));
        double sum = 0;
        for (int k = 0; k < span; ++k) {
            const double u = (double(first + k) - t) * scale;
            w[k] = std::fabs(u) < HALF_WIDTH ? kernel.At(u) : 0.f;
            sum += w[k];
        }
        const float norm = sum != 0 ? float(1.0 / sum) : 0.f;
        for (int k = 0; k < span; ++k) w[k] *= norm;
        return first;
    };
    if (tabulate) {
        table.resize(size_t(phases * span));
        firstOffset.resize(size_t(phases));
        for (int64_t p = 0; p < phases; ++p) {
            const double frac = double(p * inStep % phases) / double(phases);
            firstOffset[size_t(p)] = weightsAt(frac, &table[size_t(p * span)]);
        }
    }

    std::vector<float> scratch(static_cast<size_t>(span));
    std::vector<float> acc(static_cast<size_t>(channels));
    for (int64_t n = 0; n < outFrames; ++n) {
        const float* w;
        int64_t first;
        if (tabulate) {
            const int64_t p = n % phases;
            const int64_t base = n * inStep / phases;  // floor(t), exactly
            w = &table[size_t(p * span)];
            first = base + firstOffset[size_t(p)];
        } else {
            first = weightsAt(double(n) * step, scratch.data());
            w = scratch.data();
        }
        const int64_t lo = std::max<int64_t>(first, 0), hi = std::min<int64_t>(first + span, inFrames);
        float* dst = &out[size_t(n * channels)];
        if (channels == 1) {
            float a = 0;
            for (int64_t i = lo; i < hi; ++i) a += w[i - first] * samples[size_t(i)];
            dst[0] = a;
            continue;
        }
        std::fill(acc.begin(), acc.end(), 0.f);
        for (int64_t i = lo; i < hi; ++i) {
            const float* frame = &samples[size_t(i * channels)];
            for (int c = 0; c < channels; ++c) acc[size_t(c)] += w[i - first] * frame[c];
        }
        std::copy(acc.begin(), acc.end(), dst);
    }
    return out;
}

}  // namespace engine
