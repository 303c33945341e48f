#pragma once
// The game's sound service under the piano: loaded clips by index, five effect voices with voice stealing,
// a music voice, a master volume, the effects mute (which only the menu tune obeys) and the audio mode
// preference. Every sound plays through the engine's mixer.
//
//   int id = AudioManager::Instance()->LoadSound("Piano/60");   // -1 when the resource is missing
//   AudioManager::Instance()->PlaySound(id, -1);                // -1: master volume, else master x volume
//
// Voice choice: the first effect voice that is not sounding takes the clip; when all five are busy the one
// that has played longest (the first of equals) is stopped and reused. A start may lie up to a frame
// ahead (delaySeconds), so notes keep their spacing exactly whatever the frame rate. Main thread only.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/foundation/MonoSingleton.h"
#include "platform/engine/audio/AudioClip.h"
#include "platform/engine/audio/Mixer.h"

namespace Nuvo::Utils {

class AudioManager : public MonoSingleton<AudioManager> {
public:
    // The audio mode preference: 1 best performance, 0 (the default) the plain mode.
    static constexpr const char* AUDIO_TYPE = "onbestperforment";
    static constexpr int maxSFXStream = 5;

    void Initialize();
    void InitAudioControllWithDevice();
    void MakeAudioSource();
    bool IsInitialized() const { return isInitialized; }

    float Volume() const { return m_Volume; }
    void SetVolume(float volume);
    bool MuteSFX() const { return muteSFX_; }
    void SetMuteSFX(bool mute) { muteSFX_ = mute; }
    bool BestPerformance() const { return bestPerformance; }

    // Loads an audio resource by name and appends it; its index, or -1 when it does not exist or does not
    // read.
    int LoadSound(const std::string& soundPath);
    int LoadSound(std::shared_ptr<const engine::AudioClip> clip);
    size_t SoundCount() const { return cachedSound.size(); }

    void PlaySound(int id, float volume, double delaySeconds = 0);
    void PlayWithAudioSource(int id, float volume, double delaySeconds = 0);
    // The native sound pool's entry; on this platform the ids play through the effect voices.
    void PlaySounds(const std::vector<int>& ids, float volume);

    void SetAudioType(bool bestPerformance, const std::function<void()>& onCompleted);
    void UnLoadSoundForAndroidNative() {}
    void UnLoadSoundForAudioClip();

    // The effect voices' current handles (invalid where a voice never played).
    const std::array<engine::VoiceId, maxSFXStream>& SfxPlayers() const { return sfxPlayers; }
    engine::VoiceId BgmPlayer() const { return bgmPlayer; }

protected:
    void OnDestroy() override;

private:
    void SetSFXVolume(float volume);

    float m_Volume = 0.7f;
    bool muteSFX_ = false;
    bool isInitialized = false;
    bool bestPerformance = false;
    bool hasVoices = false;
    std::array<engine::VoiceId, maxSFXStream> sfxPlayers{};
    engine::VoiceId bgmPlayer;
    std::vector<std::shared_ptr<const engine::AudioClip>> cachedSound;
};

}  // namespace Nuvo::Utils
