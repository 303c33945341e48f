/*
 * Keeps one mixer and one output device in process-wide state. Init closes whatever is open,
 * builds the mixer and then the device that pulls from it; Shutdown takes them down in the
 * opposite order. The accessors open a null device if none is open, and their references last only
 * until the next Init or Shutdown. LoadClip asks for the sample rate, so it can open that device
 * too.
 */
#include "platform/engine/audio/Audio.h"

#include <memory>

#include "platform/engine/Log.h"
#include "platform/engine/Reset.h"
#include "platform/engine/audio/NullAudioDevice.h"
#include "platform/engine/audio/SdlAudioDevice.h"

namespace engine {
namespace {

struct AudioState {
    // Declared so the device (which pulls from the mixer) is destroyed first.
    std::unique_ptr<engine::Mixer> mixer;
    std::unique_ptr<AudioDevice> device;
};

// Built on first use and never deleted, so it stays usable while other static objects are
// destroyed; the reset hook is registered once, with it.
AudioState& State() {
    static AudioState* state = [] {
        auto* s = new AudioState();
        RegisterReset([] { Audio::Shutdown(); });
        return s;
    }();
    return *state;
}

std::string Describe(const AudioDevice& d) {
    const AudioFormat& f = d.Format();
    return d.Name() + ", " + std::to_string(f.sampleRate) + " Hz, " + std::to_string(f.channels) + " channels, " +
           std::to_string(f.bufferFrames) + " frames per buffer";
}

}  // namespace

bool Audio::Init(AudioDeviceKind kind, const AudioFormat& wanted, bool realTime) {
    // The old device must go before its mixer is replaced below, as it may still be pulling from
    // it.
    Shutdown();
    AudioState& s = State();
    s.mixer = std::make_unique<engine::Mixer>(wanted.sampleRate > 0 ? wanted.sampleRate : 48000);
    bool asked = true;
    if (kind == AudioDeviceKind::Sdl) {
        std::string error;
        s.device = SdlAudioDevice::Open(*s.mixer, wanted, &error);
        if (!s.device) {
            Log::Warning("[Audio] " + error + "; continuing without sound");
            // Real time, so the mix is still pulled and voices advance and end although nothing is
            // heard.
            s.device = std::make_unique<NullAudioDevice>(*s.mixer, wanted, /*realTime=*/true);
            asked = false;
        }
    } else {
        s.device = std::make_unique<NullAudioDevice>(*s.mixer, wanted, realTime);
    }
    Log::Info("[Audio] output: " + Describe(*s.device));
    return asked;
}

bool Audio::IsInitialized() { return State().device != nullptr; }

void Audio::Shutdown() {
    AudioState& s = State();
    s.device.reset();
    s.mixer.reset();
}

engine::Mixer& Audio::Mixer() {
    if (!IsInitialized()) Init(AudioDeviceKind::Null);
    return *State().mixer;
}

AudioDevice& Audio::Device() {
    if (!IsInitialized()) Init(AudioDeviceKind::Null);
    return *State().device;
}

// Null only when another kind of device is open, since Device() opens a null one if there is none.
NullAudioDevice* Audio::NullDevice() { return dynamic_cast<NullAudioDevice*>(&Device()); }

int Audio::SampleRate() { return Mixer().SampleRate(); }

AudioClipResult Audio::LoadClip(const std::string& path) { return AudioClip::LoadFile(path, SampleRate()); }

AudioClipResult Audio::LoadClip(std::span<const uint8_t> bytes, std::string name) {
    return AudioClip::LoadBytes(bytes, std::move(name), SampleRate());
}

}  // namespace engine
