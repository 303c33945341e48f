// Reads arbitrary bytes as a WAV clip, resampled to another rate, and mixes what was read.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/engine/audio/AudioClip.h"
#include "platform/engine/audio/Mixer.h"

// Bytes that do not load must give an error text; a clip that loads must be mono or stereo at the
// requested 48000 Hz with finite samples, and is then mixed.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A static initialiser runs once per process, so the log level is not set again for each
    // input.
    static const bool quiet = [] {
        engine::Log::SetStderrLevel(engine::LogLevel::Error);
        return true;
    }();
    (void)quiet;
    const engine::AudioClipResult r = engine::AudioClip::LoadBytes(std::span<const uint8_t>(data, size), "fuzz", 48000);
    if (!r.Ok()) {
        if (r.error.empty()) __builtin_trap();  // a failure always says why
        return 0;
    }
    const engine::AudioClip& clip = *r.clip;
    if (clip.Channels() != 1 && clip.Channels() != 2) __builtin_trap();
    if (clip.SampleRate() != 48000) __builtin_trap();
    for (float s : clip.Samples())
        if (!std::isfinite(s)) __builtin_trap();

    engine::Mixer mixer(48000, 4);
    // Two overlapping voices of one clip, one looping at full volume, the other pitched and
    // delayed, push the sum towards the limit.
    mixer.Play(r.clip, {.volume = engine::Mixer::MAX_VOLUME, .loop = true});
    mixer.Play(r.clip, {.pitch = 1.7f, .delayFrames = 3});
    std::vector<float> out(2 * 256);
    for (int i = 0; i < 4; ++i) {
        mixer.Mix(out.data(), 256);
        // Written as a negated range so that NaN, which fails both comparisons, traps too.
        for (float s : out)
            if (!(s >= -1.f && s <= 1.f)) __builtin_trap();
    }
    return 0;
}
