/*
 * Turns WAV bytes into clips of float samples, and measures or resamples clips. LoadFile reads the
 * whole file and hands it to LoadBytes, which cuts false chunk sizes, lets SDL decode, converts to
 * float at the file's own rate and channel count, replaces unusable samples, folds to one or two
 * channels and resamples last. Failures go through Fail, so the caller gets a null clip with a
 * reason.
 */
#include "platform/engine/audio/AudioClip.h"

#include <SDL.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/engine/Log.h"
#include "platform/engine/audio/Resampler.h"

namespace engine {
namespace {

AudioClipResult Fail(const std::string& name, const std::string& why) {
    AudioClipResult r;
    r.error = "cannot load audio clip \"" + name + "\": " + why;
    Log::Error("[Audio] " + r.error);
    return r;
}

// Folds any channel layout to mono (1 channel) or stereo (even channels left, odd right).
std::vector<float> Fold(const float* in, int64_t frames, int inChannels, int outChannels) {
    std::vector<float> out(size_t(frames * outChannels));
    if (inChannels == outChannels) {
        std::copy(in, in + frames * inChannels, out.begin());
        return out;
    }
    // With an odd channel count the left side has one more: 3 channels give perSide 2, so left is
    // the mean of channels 0 and 2, and right is channel 1 alone. Means keep the result within the
    // input's range.
    const int perSide = (inChannels + 1) / 2;
    for (int64_t f = 0; f < frames; ++f) {
        const float* src = in + f * inChannels;
        float left = 0, right = 0;
        int nRight = 0;
        for (int c = 0; c < inChannels; ++c) {
            if (c % 2 == 0) {
                left += src[c];
            } else {
                right += src[c];
                ++nRight;
            }
        }
        left /= float(perSide);
        if (nRight) right /= float(nRight);
        out[size_t(f * outChannels)] = left;
        if (outChannels == 2) out[size_t(f * 2 + 1)] = nRight ? right : left;
    }
    return out;
}

// Builds the little-endian number byte by byte, so neither the host's byte order nor the alignment
// of p matters.
uint32_t Read32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

// SDL allocates what a chunk header claims before reading it. A chunk that claims more than the file
// holds is cut to what is there (in a copy), so a damaged header cannot ask for gigabytes. SDL also reads
// a file that starts with "WAVE" (no RIFF header), its chunks right after those four bytes.
std::vector<uint8_t> ClampChunkSizes(std::span<const uint8_t> bytes) {
    // Stays empty when no size needs cutting, which tells LoadBytes to use the original bytes.
    std::vector<uint8_t> copy;
    size_t at = 0;
    if (bytes.size() >= 12 && std::memcmp(bytes.data(), "RIFF", 4) == 0) {
        at = 12;
    } else if (bytes.size() >= 4 && std::memcmp(bytes.data(), "WAVE", 4) == 0) {
        at = 4;
    } else {
        return copy;  // SDL reads nothing else
    }
    while (at + 8 <= bytes.size()) {
        // Bytes after this chunk's 8-byte header. In a 100-byte file a chunk at 36 has 56 left, so
        // a claimed size of 4000 is rewritten as 56. The cut chunk then reaches the end of the
        // data, so none after it needs checking.
        const size_t left = bytes.size() - at - 8;
        const uint32_t size = Read32(bytes.data() + at + 4);
        if (size > left) {
            copy.assign(bytes.begin(), bytes.end());
            const uint32_t cut = uint32_t(left);
            for (int i = 0; i < 4; ++i) copy[at + 4 + size_t(i)] = uint8_t(cut >> (8 * i));
            return copy;
        }
        // RIFF pads odd chunks to an even length: a size of 5 moves on by 8 + 5 + 1 = 14 bytes.
        at += 8 + size + (size & 1);
    }
    return copy;
}

}  // namespace

AudioClip::AudioClip(std::string name, int channels, int sampleRate, std::vector<float> samples)
    : name_(std::move(name)), channels_(channels), sampleRate_(sampleRate), samples_(std::move(samples)) {
    assert(channels == 1 || channels == 2);
    assert(samples_.size() % size_t(channels) == 0);
}

float AudioClip::Peak() const {
    float peak = 0;
    for (float s : samples_) peak = std::max(peak, std::fabs(s));
    return peak;
}

AudioClip AudioClip::Resampled(int sampleRate) const {
    // A rate that is equal or not positive yields a plain copy.
    if (sampleRate == sampleRate_ || sampleRate <= 0) return *this;
    return AudioClip(name_, channels_, sampleRate, Resampler::Resample(samples_, channels_, sampleRate_, sampleRate));
}

AudioClipResult AudioClip::LoadFile(const std::string& path, int targetRate) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return Fail(path, "the file cannot be opened");
    // In one read: the piano's samples are loaded at start-up.
    const std::streamoff size = in.tellg();
    if (size < 0 || !in.seekg(0)) return Fail(path, "the file cannot be read");
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    if (!in.read(reinterpret_cast<char*>(bytes.data()), size) || in.gcount() != size)
        return Fail(path, "the file cannot be read");
    return LoadBytes(bytes, path, targetRate);
}

AudioClipResult AudioClip::LoadBytes(std::span<const uint8_t> bytes, std::string name, int targetRate) {
    // KEEP_RATE is 0, outside the allowed range, so it is let through by itself.
    if (targetRate != KEEP_RATE && (targetRate < MIN_RATE || targetRate > MAX_RATE))
        return Fail(name, "cannot convert to " + std::to_string(targetRate) + " Hz");
    if (bytes.empty()) return Fail(name, "no data");
    if (bytes.size() > size_t(INT32_MAX)) return Fail(name, "the data is too large");
    const std::vector<uint8_t> clamped = ClampChunkSizes(bytes);
    // SDL reads this memory without copying it first, so clamped has to live until the WAV is
    // loaded.
    if (!clamped.empty()) bytes = clamped;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    if (!rw) return Fail(name, SDL_GetError());

    SDL_AudioSpec spec{};
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    // The 1 makes SDL close rw, on failure as well.
    if (!SDL_LoadWAV_RW(rw, 1, &spec, &buffer, &length)) return Fail(name, std::string("not a readable WAV: ") + SDL_GetError());

    // Convert whatever the file holds to float at its own channel count and rate.
    const int inChannels = spec.channels;
    const int inRate = spec.freq;
    std::vector<float> interleaved;
    std::string error;
    // Worked out first, so an overlong file is refused before the work buffer is made: 192000
    // bytes of 16-bit stereo at 48000 Hz are 192000 / 2 / 2 / 48000 = 1 second.
    const double seconds = inRate > 0 && inChannels > 0 ? double(length) / (SDL_AUDIO_BITSIZE(spec.format) / 8) / inChannels / inRate : 0;
    if (inChannels <= 0 || inRate <= 0) {
        error = "the WAV has no channels or no sample rate";
    } else if (inRate < MIN_RATE || inRate > MAX_RATE) {
        error = "unsupported sample rate " + std::to_string(inRate) + " Hz";
    } else if (seconds > MAX_SECONDS) {
        error = "longer than " + std::to_string(int(MAX_SECONDS)) + " seconds";
    } else {
        SDL_AudioCVT cvt;
        // Rate and channel count are the same on both sides, so SDL changes only the sample
        // format; Fold and Resampled do the rest.
        if (SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_F32SYS, spec.channels,
                              spec.freq) < 0) {
            error = std::string("unsupported sample format: ") + SDL_GetError();
        } else {
            // SDL converts in place, so the buffer needs len_mult times the input's size.
            std::vector<Uint8> work(size_t(length) * size_t(std::max(1, cvt.len_mult)));
            if (length > 0) std::copy(buffer, buffer + length, work.begin());
            cvt.buf = work.data();
            cvt.len = int(length);
            if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) {
                error = std::string("conversion failed: ") + SDL_GetError();
            } else {
                // len_cvt is set by the conversion, so without one the original length counts.
                const int outBytes = cvt.needed ? cvt.len_cvt : int(length);
                const size_t count = size_t(outBytes) / sizeof(float);
                // Drops a trailing partial frame: 7 samples in stereo become 6.
                interleaved.resize(count - count % size_t(inChannels));
                // No whole frame: nothing to copy (and no buffer to copy to).
                if (!interleaved.empty())
                    std::memcpy(interleaved.data(), work.data(), interleaved.size() * sizeof(float));
            }
        }
    }
    // Errors above are collected instead of returned, so that SDL's buffer is freed on those paths
    // too.
    SDL_FreeWAV(buffer);
    if (!error.empty()) return Fail(name, error);

    // Damaged float data must not reach the mixer.
    for (float& s : interleaved) s = std::isfinite(s) ? std::clamp(s, -1.f, 1.f) : 0.f;

    // May be 0: the load still succeeds, with an empty clip that Mixer::Play refuses.
    const int64_t frames = int64_t(interleaved.size()) / inChannels;
    const int channels = inChannels == 1 ? 1 : 2;
    std::vector<float> folded = Fold(interleaved.data(), frames, inChannels, channels);
    AudioClip clip(std::move(name), channels, inRate, std::move(folded));
    if (targetRate != KEEP_RATE && targetRate != inRate) clip = clip.Resampled(targetRate);
    AudioClipResult r;
    r.clip = std::make_shared<const AudioClip>(std::move(clip));
    return r;
}

}  // namespace engine
