#pragma once
// Offline sample-rate conversion of whole clips: band-limited (windowed-sinc) interpolation, so a
// rate change keeps length and pitch without the aliasing and dulling of linear interpolation.
#include <cstdint>
#include <vector>

namespace engine {

class Resampler {
public:
    // Frames a clip of `frames` frames has after conversion from inRate to outRate (rounded).
    static int64_t OutputFrames(int64_t frames, int inRate, int outRate);

    // Converts interleaved samples (channels per frame) from inRate to outRate. Equal rates copy.
    static std::vector<float> Resample(const std::vector<float>& samples, int channels, int inRate,
                                       int outRate);
};

}  // namespace engine
