#pragma once
// The one narrow interface between the mixer and whatever consumes its output: a sound card through
// SDL (SdlAudioDevice), or memory (NullAudioDevice) for tests and machines without sound.
#include <string>

namespace engine {

// Interleaved float output format. As asked for, then as the device gave it.
struct AudioFormat {
    int sampleRate = 48000;
    int channels = 2;
    int bufferFrames = 256;
};

enum class AudioDeviceKind {
    Null,  // renders only when asked (tests)
    Sdl,   // the system's sound output (SDL_AUDIODRIVER picks the driver: pulseaudio, alsa, dummy, disk...)
};

// What an audio thread was granted when it asked for the highest priority.
enum class AudioThreadPriority {
    Normal,    // nothing
    Raised,    // SDL's time-critical priority among ordinary threads (on Linux, nice -20)
    RealTime,  // real-time round-robin scheduling: ordinary threads never delay it
};
// Called on an audio thread: real-time scheduling where the system grants it (through rtkit, or
// directly for a process allowed to), else SDL's time-critical priority.
AudioThreadPriority RaiseAudioThreadPriority();
const char* AudioThreadPriorityName(AudioThreadPriority priority);

class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    virtual AudioDeviceKind Kind() const = 0;
    // What the device obtained.
    virtual const AudioFormat& Format() const = 0;
    // "null", "null (real time)" or "sdl/<driver>" for log lines.
    virtual std::string Name() const = 0;
    // Stops and resumes pulling the mix (the app going to the background).
    virtual void SetPaused(bool paused) = 0;
    virtual bool Paused() const = 0;
    // What the thread that pulls the mix was granted (Normal without one, or before its first buffer).
    virtual AudioThreadPriority ThreadPriority() const = 0;
};

}  // namespace engine
