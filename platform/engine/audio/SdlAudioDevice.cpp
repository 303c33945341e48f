/*
 * Opens SDL's default output and lets SDL's audio thread pull sound from the mixer. Open gives the
 * mixer the obtained rate before it unpauses the device, so the first Mix already runs at that
 * rate. From then on Callback runs on SDL's thread until the destructor closes the device. The
 * mixer is held by reference and must outlive this object.
 */
#include "platform/engine/audio/SdlAudioDevice.h"

#include <SDL.h>

#include <cstring>

#include "platform/engine/audio/Mixer.h"

namespace engine {

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::Open(Mixer& mixer, const AudioFormat& wanted, std::string* error) {
    auto fail = [&](std::string why) -> std::unique_ptr<SdlAudioDevice> {
        if (error) *error = std::move(why);
        return nullptr;
    };
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return fail(std::string("no audio driver: ") + SDL_GetError());

    std::unique_ptr<SdlAudioDevice> device(new SdlAudioDevice(mixer));
    SDL_AudioSpec want{};
    want.freq = wanted.sampleRate > 0 ? wanted.sampleRate : 48000;
    want.format = AUDIO_F32SYS;
    want.channels = Mixer::CHANNELS;
    want.samples = Uint16(wanted.bufferFrames > 0 ? wanted.bufferFrames : 256);
    want.callback = &SdlAudioDevice::Callback;
    // The callback keeps this raw pointer; returning the unique_ptr moves ownership, not the
    // object, so the address stays good.
    want.userdata = device.get();
    SDL_AudioSpec have{};
    // Format and channels are ours (SDL converts if the card differs); rate and buffer are the card's.
    const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                                                     SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
    if (id == 0) {
        std::string why = std::string("cannot open the audio device: ") + SDL_GetError();
        // device_ is still 0 here, so the destructor won't release the subsystem; this balances
        // the init above.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return fail(why);
    }
    device->device_ = id;
    device->format_.sampleRate = have.freq;
    device->format_.channels = have.channels;
    device->format_.bufferFrames = have.samples;
    const char* driver = SDL_GetCurrentAudioDriver();
    device->driver_ = driver ? driver : "unknown";
    mixer.SetSampleRate(have.freq);
    SDL_PauseAudioDevice(id, 0);
    return device;
}

SdlAudioDevice::~SdlAudioDevice() {
    if (device_ != 0) {
        // Closing waits for the callback to return, so the mixer is never used after this.
        SDL_CloseAudioDevice(device_);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

void SdlAudioDevice::SetPaused(bool paused) {
    paused_ = paused;
    if (device_ != 0) SDL_PauseAudioDevice(device_, paused ? 1 : 0);
}

void SdlAudioDevice::Callback(void* self, uint8_t* stream, int bytes) {
    auto* device = static_cast<SdlAudioDevice*>(self);
    // SDL's thread raised itself to its time-critical priority; real-time where the system allows.
    if (!device->raised_) {
        // Done in here because the priority belongs to the calling thread; raised_ limits it to
        // the first callback.
        device->priority_ = RaiseAudioThreadPriority();
        device->raised_ = true;
    }
    // With two channels a frame is 8 bytes, so a 2048-byte request is 256 frames.
    const int frameBytes = int(sizeof(float)) * Mixer::CHANNELS;
    const int frames = bytes / frameBytes;
    device->mixer_.Mix(reinterpret_cast<float*>(stream), frames);
    if (bytes % frameBytes) std::memset(stream + frames * frameBytes, 0, size_t(bytes % frameBytes));
}

}  // namespace engine
