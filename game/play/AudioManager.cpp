/*
 * Plays sound effects on a fixed set of mixer voices. LoadSound stores a clip in cachedSound and
 * returns its position, which is the id PlaySound takes. Loading and playing initialize the
 * manager on first need. UnLoadSoundForAudioClip empties the cache, so ids handed out before it
 * must not be used afterwards.
 */
#include "game/play/AudioManager.h"

#include "game/play/MidiPlayer.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Resources.h"
#include "platform/engine/audio/Audio.h"

namespace Nuvo::Utils {

void AudioManager::Initialize() {
    // Only a stored 1 selects the best type; a missing setting reads as 0 and so as false.
    bestPerformance = engine::Prefs::GetInt(AUDIO_TYPE, 0) == 1;
    InitAudioControllWithDevice();
}

void AudioManager::InitAudioControllWithDevice() {
    MakeAudioSource();
    if (cachedSound.capacity() < 100) cachedSound.reserve(100);
    isInitialized = true;
}

void AudioManager::MakeAudioSource() {
    sfxPlayers.fill(engine::VoiceId{});
    hasVoices = true;
}

void AudioManager::SetVolume(float volume) {
    m_Volume = volume;
    // Before initialisation only the number is kept; PlaySound applies it to later sounds.
    if (isInitialized) SetSFXVolume(volume);
}

// Touches only voices already in use and leaves m_Volume alone, so sounds started later keep the
// old level unless the change came through SetVolume.
void AudioManager::SetSFXVolume(float volume) {
    auto& mixer = engine::Audio::Mixer();
    if (bgmPlayer) mixer.SetVolume(bgmPlayer, volume);
    for (auto voice : sfxPlayers)
        if (voice) mixer.SetVolume(voice, volume);
}

// Returns -1 when the path is not found or the clip does not load. Paths are not checked for
// duplicates: loading one twice gives two ids.
int AudioManager::LoadSound(const std::string& soundPath) {
    if (!isInitialized) Initialize();
    auto path = engine::Resources::FindPath(soundPath);
    if (!path) return -1;
    auto loaded = engine::Audio::LoadClip(*path);
    if (!loaded) return -1;
    cachedSound.push_back(loaded.clip);
    return static_cast<int>(cachedSound.size()) - 1;
}

int AudioManager::LoadSound(std::shared_ptr<const engine::AudioClip> clip) {
    if (!isInitialized) Initialize();
    if (!clip) return -1;
    cachedSound.push_back(std::move(clip));
    return static_cast<int>(cachedSound.size()) - 1;
}

void AudioManager::PlaySound(int id, float volume, double delaySeconds) {
    if (!isInitialized) Initialize();
    // A negative volume means m_Volume alone. With m_Volume at 0.8, -1 plays at 0.8 and 0.5 plays
    // at 0.4.
    PlayWithAudioSource(id, volume < 0 ? m_Volume : m_Volume * volume, delaySeconds);
}

void AudioManager::PlayWithAudioSource(int id, float volume, double delaySeconds) {
    if (!isInitialized) Initialize();
    // Ignores unknown ids, such as the -1 of a failed LoadSound, before any voice is taken or cut.
    if (id < 0 || id >= static_cast<int>(cachedSound.size())) return;
    auto& mixer = engine::Audio::Mixer();
    int chosen = -1;
    for (int i = 0; i < maxSFXStream; ++i) {
        if (!mixer.IsPlaying(sfxPlayers[i])) {
            chosen = i;
            break;
        }
    }
    if (chosen < 0) {
        // Every voice is busy: the one that has played longest is cut.
        chosen = 0;
        int64_t longest = mixer.PlayedFrames(sfxPlayers[0]);
        for (int i = 1; i < maxSFXStream; ++i) {
            int64_t played = mixer.PlayedFrames(sfxPlayers[i]);
            // The strict comparison keeps the lowest slot when several have played equally long.
            if (played > longest) {
                longest = played;
                chosen = i;
            }
        }
        mixer.Stop(sfxPlayers[chosen]);
    }
    engine::PlayParams params;
    params.volume = volume;
    // A zero or negative delay becomes 0 frames.
    params.delayFrames = delaySeconds > 0 ? mixer.SecondsToFrames(delaySeconds) : 0;
    sfxPlayers[chosen] = mixer.Play(cachedSound[id], params);
}

// With more ids than free voices, the later ones cut voices that are already playing.
void AudioManager::PlaySounds(const std::vector<int>& ids, float volume) {
    for (int id : ids) PlaySound(id, volume);
}

void AudioManager::SetAudioType(bool best, const std::function<void()>& onCompleted) {
    // An unchanged type still runs the callback, at once, so a caller waiting for it is not left
    // hanging; nothing is saved.
    if (best == bestPerformance) {
        if (onCompleted) onCompleted();
        return;
    }
    bestPerformance = best;
    MidiPlayer::Instance()->SwitchAllSoundAndroidWithType(best, onCompleted);
    engine::Prefs::SetInt(AUDIO_TYPE, best ? 1 : 0);
    engine::Prefs::Save();
}

// Stops the voices before the cache gives up its clips. isInitialized stays set, and the next clip
// loaded gets id 0 again.
void AudioManager::UnLoadSoundForAudioClip() {
    auto& mixer = engine::Audio::Mixer();
    for (auto& voice : sfxPlayers) {
        if (voice) mixer.Stop(voice);
        voice = {};
    }
    hasVoices = false;
    cachedSound.clear();
}

void AudioManager::OnDestroy() {
    // Asks for the mixer only while the audio engine is up, since this may run after it has shut
    // down.
    if (engine::Audio::IsInitialized()) {
        auto& mixer = engine::Audio::Mixer();
        for (auto voice : sfxPlayers)
            if (voice) mixer.Stop(voice);
    }
    MonoSingleton<AudioManager>::OnDestroy();
}

}  // namespace Nuvo::Utils
