#pragma once
// The game's audio service: one mixer on one output device, reached from anywhere on the main thread.
//
//   engine::Audio::Init(engine::AudioDeviceKind::Sdl);   // at start-up
//   auto clip = engine::Audio::LoadClip(path).clip;       // at the device's rate
//   engine::VoiceId v = engine::Audio::Mixer().Play(clip, {.volume = 0.8f});
//
// Without Init, first use opens the null device (rendered only on demand), which is what tests want.
// Registered with the engine's reset, so every test starts with no device and no voices.
#include <cstdint>
#include <span>
#include <string>

#include "platform/engine/audio/AudioClip.h"
#include "platform/engine/audio/AudioDevice.h"
#include "platform/engine/audio/Mixer.h"

namespace engine {

class NullAudioDevice;

class Audio {
public:
    // Opens the output (closing any open one). When an SDL device cannot be opened a warning is logged
    // and a real-time null device takes its place, so the game runs silently. True when the kind asked
    // for opened. A null device with realTime is pulled by its own clocked thread, as when no card opens.
    static bool Init(AudioDeviceKind kind = AudioDeviceKind::Sdl, const AudioFormat& wanted = {},
                     bool realTime = false);
    static bool IsInitialized();
    // Closes the device and drops the mixer with every voice.
    static void Shutdown();

    static engine::Mixer& Mixer();
    static AudioDevice& Device();
    // The null device when that is the output (tests render through it), else null.
    static NullAudioDevice* NullDevice();
    static int SampleRate();

    // Loads a WAV resampled to the output's rate.
    static AudioClipResult LoadClip(const std::string& path);
    static AudioClipResult LoadClip(std::span<const uint8_t> bytes, std::string name);
};

}  // namespace engine
