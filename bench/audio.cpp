// Mixing cost: one second of output (48 kHz, 256-frame buffers as a card asks for them) with 32 voices
// sounding throughout. Goal: well under 5 ms per second of audio.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "platform/engine/audio/AudioClip.h"
#include "platform/engine/audio/Mixer.h"

namespace {

constexpr int RATE = 48000;
constexpr int BUFFER = 256;
constexpr int VOICES = 32;

// A decaying tone, like a piano sample: two seconds, so every voice sounds for the whole second.
std::shared_ptr<const engine::AudioClip> Tone(int channels, int rate, double hz) {
    const int frames = rate * 2;
    std::vector<float> s(size_t(frames * channels));
    for (int i = 0; i < frames; ++i) {
        const float v = 0.3f * std::exp(-1.5f * i / rate) * float(std::sin(2 * std::numbers::pi * hz * i / rate));
        for (int c = 0; c < channels; ++c) s[size_t(i * channels + c)] = v;
    }
    return std::make_shared<const engine::AudioClip>("tone", channels, rate, std::move(s));
}

// Arguments: clip channels, clip rate (a rate other than the mixer's takes the interpolating path).
void BM_MixOneSecond32Voices(benchmark::State& state) {
    const int channels = int(state.range(0));
    const int clipRate = int(state.range(1));
    std::vector<std::shared_ptr<const engine::AudioClip>> clips;
    for (int v = 0; v < VOICES; ++v) clips.push_back(Tone(channels, clipRate, 110.0 * (1 + v % 12)));
    std::vector<float> buffer(BUFFER * 2);
    engine::Mixer mixer(RATE);
    for (auto _ : state) {
        state.PauseTiming();
        mixer.StopAll();
        mixer.Mix(buffer.data(), BUFFER);  // let the stopped voices fade and free their slots
        for (int v = 0; v < VOICES; ++v) mixer.Play(clips[size_t(v)], {.volume = 0.5f, .pan = (v % 5 - 2) * 0.3f});
        state.ResumeTiming();
        for (int done = 0; done < RATE; done += BUFFER) mixer.Mix(buffer.data(), BUFFER);
        benchmark::DoNotOptimize(buffer.data());
    }
    state.counters["voices"] = mixer.ActiveVoices();
    state.SetItemsProcessed(state.iterations() * RATE);
}
BENCHMARK(BM_MixOneSecond32Voices)
    ->Args({1, RATE})
    ->Args({2, RATE})
    ->Args({1, 44100})
    ->Unit(benchmark::kMillisecond);

// Loading a 3 s piano-like clip for a 44.1 kHz card: the cost per sample file when the rates differ.
void BM_ResampleThreeSecondClip(benchmark::State& state) {
    auto clip = Tone(1, RATE, 261.6);
    for (auto _ : state) {
        engine::AudioClip out = clip->Resampled(44100);
        benchmark::DoNotOptimize(out.Samples().data());
    }
}
BENCHMARK(BM_ResampleThreeSecondClip)->Unit(benchmark::kMillisecond);

}  // namespace
