#pragma once
// A device without sound: the mix is rendered into memory when Render is called, so tests read exactly
// what a speaker would have played. In real-time mode (the fallback when no sound card opens) a thread
// pulls and discards one buffer per buffer length, so voices end on time as they would on a card.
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

private:
    void Pump();

    Mixer& mixer_;
    AudioFormat format_;
    bool realTime_;
    std::atomic<bool> paused_{false};
    std::atomic<bool> quit_{false};
    std::mutex wakeMutex_;
    std::condition_variable wake_;
    std::thread pump_;
};

}  // namespace engine
