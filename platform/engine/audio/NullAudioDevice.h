#pragma once
// A device without sound: the mix is rendered into memory when Render is called, so tests read exactly
// what a speaker would have played. In real-time mode (the fallback when no sound card opens) a thread
// pulls and discards one buffer per buffer length, so voices end on time as they would on a card; that
// thread asks for real-time scheduling (RaiseAudioThreadPriority).
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/engine/audio/AudioDevice.h"

namespace engine {

class Mixer;

class NullAudioDevice : public AudioDevice {
public:
    NullAudioDevice(Mixer& mixer, const AudioFormat& format, bool realTime = false);
    ~NullAudioDevice() override;

    // Mixes the next frames (interleaved stereo, 2 * frames samples). Works while paused, too.
    std::vector<float> Render(int frames);
    void Render(float* out, int frames);

    AudioDeviceKind Kind() const override { return AudioDeviceKind::Null; }
    const AudioFormat& Format() const override { return format_; }
    std::string Name() const override { return realTime_ ? "null (real time)" : "null"; }
    void SetPaused(bool paused) override;
    bool Paused() const override { return paused_.load(); }
    AudioThreadPriority ThreadPriority() const override { return priority_.load(); }

    // Real time: buffers pulled so far, and those whose mix ended more than a buffer length after
    // their time (on a sound card, an underrun).
    int64_t BuffersPumped() const { return pumped_.load(); }
    int64_t LateBuffers() const { return late_.load(); }

    // Real time: where a buffer's time went. Each buffer is due at a multiple of the buffer length; it
    // is late when wake + lock wait + mix exceeds that length, and counted under its largest part.
    struct PumpStats {
        int64_t buffers = 0, late = 0;
        int64_t lateWoke = 0;    // the thread ran late (the scheduler)
        int64_t lateLocked = 0;  // the mixer's lock was held by the main thread
        int64_t lateMixing = 0;  // the mix itself took long
        double longestWakeMs = 0, longestLockMs = 0, longestMixMs = 0;
        AudioThreadPriority priority = AudioThreadPriority::Normal;
    };
    PumpStats Stats() const;

private:
    void Pump();

    Mixer& mixer_;
    AudioFormat format_;
    bool realTime_;
    std::atomic<bool> paused_{false};
    std::atomic<bool> quit_{false};
    std::atomic<int64_t> pumped_{0};
    std::atomic<int64_t> late_{0};
    std::atomic<int64_t> lateWoke_{0}, lateLocked_{0}, lateMixing_{0};
    std::atomic<int64_t> longestWakeNs_{0}, longestLockNs_{0}, longestMixNs_{0};
    std::atomic<AudioThreadPriority> priority_{AudioThreadPriority::Normal};
    std::mutex wakeMutex_;
    std::condition_variable wake_;
    std::thread pump_;
};

}  // namespace engine
