#include "platform/engine/audio/NullAudioDevice.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>

#include "platform/engine/audio/Mixer.h"

namespace engine {

NullAudioDevice::NullAudioDevice(Mixer& mixer, const AudioFormat& format, bool realTime)
    : mixer_(mixer), format_(format), realTime_(realTime) {
    format_.channels = Mixer::CHANNELS;
    if (format_.sampleRate <= 0) format_.sampleRate = 48000;
    if (format_.bufferFrames <= 0) format_.bufferFrames = 256;
    mixer_.SetSampleRate(format_.sampleRate);
    if (realTime_) pump_ = std::thread([this] { Pump(); });
}

NullAudioDevice::~NullAudioDevice() {
    if (pump_.joinable()) {
        {
            std::lock_guard lock(wakeMutex_);
            quit_ = true;
        }
        wake_.notify_all();
        pump_.join();
    }
}

std::vector<float> NullAudioDevice::Render(int frames) {
    std::vector<float> out(size_t(std::max(0, frames)) * Mixer::CHANNELS);
    Render(out.data(), frames);
    return out;
}

void NullAudioDevice::Render(float* out, int frames) {
    if (frames > 0) mixer_.Mix(out, frames);
}

void NullAudioDevice::SetPaused(bool paused) {
    {
        std::lock_guard lock(wakeMutex_);
        paused_ = paused;
    }
    wake_.notify_all();
}

void NullAudioDevice::Pump() {
    using Clock = std::chrono::steady_clock;
    SDL_SetThreadPriority(SDL_THREAD_PRIORITY_TIME_CRITICAL);
    std::vector<float> buffer(size_t(format_.bufferFrames) * Mixer::CHANNELS);
    const auto period = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(double(format_.bufferFrames) / format_.sampleRate));
    auto next = Clock::now();
    std::unique_lock lock(wakeMutex_);
    while (!quit_) {
        if (paused_) {
            wake_.wait(lock, [this] { return quit_ || !paused_; });
            next = Clock::now();
            continue;
        }
        if (wake_.wait_until(lock, next, [this] { return quit_ || paused_; })) continue;
        lock.unlock();
        mixer_.Mix(buffer.data(), format_.bufferFrames);
        ++pumped_;
        if (Clock::now() > next + period) ++late_;
        lock.lock();
        next += period;
        // After a stall, carry on from now rather than racing to catch up.
        if (Clock::now() - next > period * 8) next = Clock::now();
    }
}

}  // namespace engine
