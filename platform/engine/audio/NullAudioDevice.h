#pragma once
// A device without sound: the mix is rendered into memory when Render is called, so tests read exactly
// what a speaker would have played. In real-time mode (the fallback when no sound card opens) a thread
// pulls and discards one buffer per buffer length, so voices end on time as they would on a card; that
// thread asks for the priority SDL gives audio threads.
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

    // Real time: buffers pulled so far, and those whose mix ended more than a buffer length after
    // their time (on a sound card, an underrun).
    int64_t BuffersPumped() const { return pumped_.load(); }
    int64_t LateBuffers() const { return late_.load(); }

private:
    void Pump();

    Mixer& mixer_;
    AudioFormat format_;
    bool realTime_;
    std::atomic<bool> paused_{false};
    std::atomic<bool> quit_{false};
    std::atomic<int64_t> pumped_{0};
    std::atomic<int64_t> late_{0};
    std::mutex wakeMutex_;
    std::condition_variable wake_;
    std::thread pump_;
};

}  // namespace engine
