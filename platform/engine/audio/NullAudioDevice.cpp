/*
 * Feeds a Mixer's output to a caller or to nowhere. Render mixes on the calling thread, while in
 * real-time mode Pump runs on its own thread, mixing one buffer per period and discarding it.
 * paused_ and quit_ are changed under wakeMutex_ and announced through wake_, which is how the
 * pump's waits notice them. The counters are atomics, so Stats can read them while the pump runs.
 */
#include "platform/engine/audio/NullAudioDevice.h"

#include <algorithm>
#include <chrono>

#include <SDL.h>

#include "platform/engine/audio/Mixer.h"

namespace engine {

NullAudioDevice::NullAudioDevice(Mixer& mixer, const AudioFormat& format, bool realTime)
    : mixer_(mixer), format_(format), realTime_(realTime) {
    format_.channels = Mixer::CHANNELS;
    if (format_.sampleRate <= 0) format_.sampleRate = 48000;
    if (format_.bufferFrames <= 0) format_.bufferFrames = 256;
    // Must come before the thread starts, since the pump's first Mix may follow at once.
    mixer_.SetSampleRate(format_.sampleRate);
    // SDL keeps data of its own (the last error text) for each thread that calls it, and drops it for a
    // thread it did not start only when told to.
    if (realTime_)
        pump_ = std::thread([this] {
            Pump();
            SDL_TLSCleanup();
        });
}

NullAudioDevice::~NullAudioDevice() {
    if (pump_.joinable()) {
        {
            // quit_ is atomic, yet the lock is still needed: otherwise the notify could fall
            // between the pump's test and its sleep, and join would hang on a paused pump.
            std::lock_guard lock(wakeMutex_);
            quit_ = true;
        }
        wake_.notify_all();
        pump_.join();
    }
}

std::vector<float> NullAudioDevice::Render(int frames) {
    // A negative count gives an empty vector, and the overload below then skips Mix.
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

NullAudioDevice::PumpStats NullAudioDevice::Stats() const {
    PumpStats s;
    s.buffers = pumped_.load();
    s.late = late_.load();
    s.lateWoke = lateWoke_.load();
    s.lateLocked = lateLocked_.load();
    s.lateMixing = lateMixing_.load();
    s.longestWakeMs = double(longestWakeNs_.load()) / 1e6;
    s.longestLockMs = double(longestLockNs_.load()) / 1e6;
    s.longestMixMs = double(longestMixNs_.load()) / 1e6;
    s.priority = priority_.load();
    return s;
}

void NullAudioDevice::Pump() {
    using Clock = std::chrono::steady_clock;
    priority_ = RaiseAudioThreadPriority();
    std::vector<float> buffer(size_t(format_.bufferFrames) * Mixer::CHANNELS);
    const auto period = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(double(format_.bufferFrames) / format_.sampleRate));
    auto keepLongest = [](std::atomic<int64_t>& longest, Clock::duration d) {
        const int64_t ns = std::chrono::duration_cast<std::chrono::nanoseconds>(d).count();
        // A plain load and store is enough because only the pump thread writes these maxima.
        if (ns > longest.load(std::memory_order_relaxed)) longest.store(ns, std::memory_order_relaxed);
    };
    auto next = Clock::now();
    std::unique_lock lock(wakeMutex_);
    while (!quit_) {
        if (paused_) {
            wake_.wait(lock, [this] { return quit_ || !paused_; });
            // Restarts the schedule, so the time spent paused is not counted as a late wake.
            next = Clock::now();
            continue;
        }
        if (wake_.wait_until(lock, next, [this] { return quit_ || paused_; })) continue;
        // Mixing runs unlocked so that SetPaused and the destructor need not wait for it.
        lock.unlock();
        const auto woke = Clock::now();
        Clock::duration lockWait{};
        mixer_.Mix(buffer.data(), format_.bufferFrames, &lockWait);
        const auto done = Clock::now();
        ++pumped_;
        const auto wake = woke - next, mixing = done - woke - lockWait;
        keepLongest(longestWakeNs_, wake);
        keepLongest(longestLockNs_, lockWait);
        keepLongest(longestMixNs_, mixing);
        // With 256 frames at 48000 Hz the period is about 5.33 ms: wake 1, lock 2 and mix 3 ms
        // total 6, so the buffer is late and counted under mixing. Ties go to wake, then lock.
        if (done > next + period) {
            ++late_;
            if (wake >= lockWait && wake >= mixing) ++lateWoke_;
            else if (lockWait >= mixing) ++lateLocked_;
            else ++lateMixing_;
        }
        lock.lock();
        next += period;
        // After a stall, carry on from now rather than racing to catch up.
        if (Clock::now() - next > period * 8) next = Clock::now();
    }
}

}  // namespace engine
