/*
 * Builds test input whose right answer can be worked out by hand, and measures pitch in what comes
 * back. Samples start as a float vector from Sine or a constant, then either become a clip
 * directly or pass through Pcm16 or Float32 into Wav, which wraps the bytes in a header.
 * RisingZeroCrossings works at the other end, turning output into positions whose spacing is the
 * period.
 */
#pragma once
// Signals, clips and WAV bytes for the audio tests.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "platform/engine/audio/AudioClip.h"

namespace audiotest {

inline std::vector<float> Sine(double hz, int rate, int64_t frames, float amplitude = 1, double phase = 0) {
    std::vector<float> s(static_cast<size_t>(frames));
    for (int64_t i = 0; i < frames; ++i)
        s[size_t(i)] = amplitude * float(std::sin(2 * std::numbers::pi * hz * double(i) / rate + phase));
    return s;
}

inline std::shared_ptr<const engine::AudioClip> Clip(std::vector<float> samples, int channels = 1, int rate = 48000) {
    return std::make_shared<const engine::AudioClip>("test", channels, rate, std::move(samples));
}

inline std::shared_ptr<const engine::AudioClip> Constant(float value, int64_t frames, int rate = 48000) {
    return Clip(std::vector<float>(size_t(frames), value), 1, rate);
}

// Times (in frames, fractional) where the signal crosses zero upwards.
inline std::vector<double> RisingZeroCrossings(const std::vector<float>& s, size_t stride = 1, size_t offset = 0) {
    std::vector<double> out;
    // The stride and offset pick one channel out of interleaved samples; 2 and 1 would read the
    // right side of a stereo signal.
    for (size_t i = offset + stride; i < s.size(); i += stride) {
        const float a = s[i - stride], b = s[i];
        // A straight line between the two samples gives the fraction: from -0.25 at frame 9 to
        // 0.75 at frame 10 the crossing is at 9.25. Since a is strictly negative, the divisor is
        // never zero and a sample of exactly 0 counts once.
        if (a < 0 && b >= 0) out.push_back(double((i - offset) / stride) - 1 + double(a / (a - b)));
    }
    return out;
}

inline void Put16(std::vector<uint8_t>& v, uint16_t x) {
    v.push_back(uint8_t(x));
    v.push_back(uint8_t(x >> 8));
}
inline void Put32(std::vector<uint8_t>& v, uint32_t x) {
    for (int i = 0; i < 4; ++i) v.push_back(uint8_t(x >> (8 * i)));
}

// A RIFF WAVE file: format tag 1 (PCM) or 3 (float), the given raw sample bytes.
inline std::vector<uint8_t> Wav(uint16_t formatTag, uint16_t channels, uint32_t rate, uint16_t bits,
                                const std::vector<uint8_t>& data) {
    std::vector<uint8_t> v;
    const uint16_t block = uint16_t(channels * bits / 8);
    v.insert(v.end(), {'R', 'I', 'F', 'F'});
    // The size leaves out the first 8 bytes, so it is 36 plus the data. Samples begin at byte 44,
    // and tests patch fields by offset, so the order here must hold.
    Put32(v, uint32_t(4 + 8 + 16 + 8 + data.size()));
    v.insert(v.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    Put32(v, 16);
    Put16(v, formatTag);
    Put16(v, channels);
    Put32(v, rate);
    Put32(v, rate * block);
    Put16(v, block);
    Put16(v, bits);
    v.insert(v.end(), {'d', 'a', 't', 'a'});
    Put32(v, uint32_t(data.size()));
    v.insert(v.end(), data.begin(), data.end());
    return v;
}

inline std::vector<uint8_t> Pcm16(const std::vector<float>& samples) {
    std::vector<uint8_t> d;
    // Clamping first keeps the product within 16 bits. 0.5 gives 16383.5, rounded to 16384, and -1
    // gives -32767.
    for (float s : samples) Put16(d, uint16_t(int16_t(std::lround(std::clamp(s, -1.f, 1.f) * 32767))));
    return d;
}

inline std::vector<uint8_t> Float32(const std::vector<float>& samples) {
    std::vector<uint8_t> d(samples.size() * 4);
    std::memcpy(d.data(), samples.data(), d.size());
    return d;
}

}  // namespace audiotest
