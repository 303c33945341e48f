#pragma once
// A sound in memory: interleaved float samples, mono or stereo, at one sample rate. Loaded from WAV
// bytes or files (any format SDL reads: PCM 8/16/24/32-bit, float, ADPCM, A-law, mu-law), converted to
// float, folded to mono or stereo and resampled to the rate asked for. Clips are immutable once made and
// shared by pointer, so a voice that is still playing keeps its clip alive.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine {

class AudioClip;

// The outcome of a load: the clip, or the reason it could not be read (also logged as an error).
struct AudioClipResult {
    std::shared_ptr<const AudioClip> clip;
    std::string error;

    bool Ok() const { return clip != nullptr; }
    explicit operator bool() const { return Ok(); }
};

class AudioClip {
public:
    // Keep the file's own rate.
    static constexpr int KEEP_RATE = 0;
    // Rates a file or a conversion may have, and the longest clip loaded (memory stays bounded whatever
    // a header claims).
    static constexpr int MIN_RATE = 1000;
    static constexpr int MAX_RATE = 768000;
    static constexpr double MAX_SECONDS = 600;

    // samples are interleaved, channels 1 or 2, their count a multiple of channels.
    AudioClip(std::string name, int channels, int sampleRate, std::vector<float> samples);

    static AudioClipResult LoadFile(const std::string& path, int targetRate = KEEP_RATE);
    static AudioClipResult LoadBytes(std::span<const uint8_t> bytes, std::string name,
                                     int targetRate = KEEP_RATE);

    const std::string& Name() const { return name_; }
    int Channels() const { return channels_; }
    int SampleRate() const { return sampleRate_; }
    int64_t Frames() const { return int64_t(samples_.size()) / channels_; }
    double LengthSeconds() const { return sampleRate_ > 0 ? double(Frames()) / sampleRate_ : 0.0; }
    const std::vector<float>& Samples() const { return samples_; }
    // Largest absolute sample value.
    float Peak() const;

    // A copy at another rate (band-limited; length in seconds and pitch kept).
    AudioClip Resampled(int sampleRate) const;

private:
    std::string name_;
    int channels_ = 1;
    int sampleRate_ = 0;
    std::vector<float> samples_;
};

}  // namespace engine
