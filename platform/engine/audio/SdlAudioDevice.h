#pragma once
// The sound card through SDL: float32 stereo, the rate and buffer asked for when the device allows
// (48000 Hz and 256 frames by default), otherwise what it gives. SDL's audio thread pulls the mix.
// SDL_AUDIODRIVER chooses the driver; "disk" writes the raw output to SDL_DISKAUDIOFILE.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/engine/audio/AudioDevice.h"

namespace engine {

class Mixer;

class SdlAudioDevice : public AudioDevice {
public:
    // Opens the default output and starts it; sets the mixer's rate to the obtained one. Null, with the
    // reason in *error, when there is no usable output.
    static std::unique_ptr<SdlAudioDevice> Open(Mixer& mixer, const AudioFormat& wanted, std::string* error);
    ~SdlAudioDevice() override;

    AudioDeviceKind Kind() const override { return AudioDeviceKind::Sdl; }
    const AudioFormat& Format() const override { return format_; }
    std::string Name() const override { return "sdl/" + driver_; }
    const std::string& Driver() const { return driver_; }
    void SetPaused(bool paused) override;
    bool Paused() const override { return paused_; }
    AudioThreadPriority ThreadPriority() const override { return priority_.load(); }

private:
    explicit SdlAudioDevice(Mixer& mixer) : mixer_(mixer) {}
    static void Callback(void* self, uint8_t* stream, int bytes);

    Mixer& mixer_;
    uint32_t device_ = 0;
    AudioFormat format_;
    std::string driver_;
    bool paused_ = false;
    bool raised_ = false;  // audio thread only
    std::atomic<AudioThreadPriority> priority_{AudioThreadPriority::Normal};
};

}  // namespace engine
