/*
 * Drives mixer voices for one component through handles: main_ for its clip, oneShots_ for sounds
 * laid over it. Setters store a cleaned value and push it to the voices at once, and new voices
 * start with the stored values. The mixer ignores handles of ended voices, so they may go stale
 * here. Methods that only adjust, stop or query voices check Audio::IsInitialized first, because
 * Audio::Mixer() would open a null device.
 */
#include "platform/engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/audio/Audio.h"
#include "platform/engine/audio/AudioClip.h"

namespace engine {
namespace {
// Tests for NaN and infinity first, since std::clamp lets NaN through; an infinite volume thus
// becomes the fallback, not the upper limit.
float Sane(float v, float fallback, float lo, float hi) { return std::isfinite(v) ? std::clamp(v, lo, hi) : fallback; }
}  // namespace

AudioSource::~AudioSource() {
    // Destroyed without hooks (a world reset): silence what is left, unless the service is already gone.
    if (Audio::IsInitialized()) {
        Audio::Mixer().Stop(main_);
        for (const OneShot& s : oneShots_) Audio::Mixer().Stop(s.voice);
    }
}

void AudioSource::SetVolume(float volume) {
    volume_ = Sane(volume, 0.f, 0.f, 1.f);
    ApplyGains();
}

void AudioSource::SetPitch(float pitch) {
    pitch_ = Sane(pitch, 1.f, 1.f / 16, 16.f);
    if (!Audio::IsInitialized()) return;
    Audio::Mixer().SetPitch(main_, pitch_);
    for (const OneShot& s : oneShots_) Audio::Mixer().SetPitch(s.voice, pitch_);
}

void AudioSource::SetPanStereo(float pan) {
    pan_ = Sane(pan, 0.f, -1.f, 1.f);
    if (!Audio::IsInitialized()) return;
    Audio::Mixer().SetPan(main_, pan_);
    for (const OneShot& s : oneShots_) Audio::Mixer().SetPan(s.voice, pan_);
}

void AudioSource::SetLoop(bool loop) {
    loop_ = loop;
    if (Audio::IsInitialized()) Audio::Mixer().SetLoop(main_, loop_);
}

void AudioSource::SetMute(bool mute) {
    mute_ = mute;
    ApplyGains();
}

// Mute is a gain of 0, so voices keep advancing. Each one-shot has its own scale: volume 0.5 and
// scale 0.8 give 0.4.
void AudioSource::ApplyGains() {
    if (!Audio::IsInitialized()) return;
    Mixer& mixer = Audio::Mixer();
    mixer.SetVolume(main_, Gain(1));
    for (const OneShot& s : oneShots_) mixer.SetVolume(s.voice, Gain(s.scale));
}

void AudioSource::Prune() {
    if (!Audio::IsInitialized()) {
        oneShots_.clear();
        return;
    }
    Mixer& mixer = Audio::Mixer();
    std::erase_if(oneShots_, [&](const OneShot& s) { return !mixer.IsPlaying(s.voice); });
}

bool AudioSource::CanPlay() const {
    if (IsActiveAndEnabled()) return true;
    Log::Warning("AudioSource on '" + Name() + "': cannot play while the source is disabled or inactive");
    return false;
}

void AudioSource::PlayMain(int64_t delayFrames) {
    if (!CanPlay() || !clip_) return;
    Mixer& mixer = Audio::Mixer();
    // A sounding voice fades out while the new one starts, unless the mixer needs its slot.
    mixer.Stop(main_);
    main_ = mixer.Play(clip_, {.volume = Gain(1), .pan = pan_, .pitch = pitch_, .loop = loop_, .delayFrames = delayFrames});
}

void AudioSource::Play() { PlayMain(0); }

// The mixer turns negative or non-finite seconds into 0 frames, so the clip then starts at once.
void AudioSource::PlayDelayed(float seconds) { PlayMain(Audio::Mixer().SecondsToFrames(seconds)); }

void AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale) {
    if (!CanPlay() || !clip) return;
    // Keeps the list from growing with the handles of finished sounds.
    Prune();
    // Stored without the volume, so ApplyGains can work out the gain again when volume or mute
    // changes.
    const float scale = Sane(volumeScale, 0.f, 0.f, Mixer::MAX_VOLUME);
    VoiceId v = Audio::Mixer().Play(std::move(clip), {.volume = Gain(scale), .pan = pan_, .pitch = pitch_});
    if (v) oneShots_.push_back({v, scale});
}

void AudioSource::Stop() {
    if (Audio::IsInitialized()) {
        Mixer& mixer = Audio::Mixer();
        mixer.Stop(main_);
        for (const OneShot& s : oneShots_) mixer.Stop(s.voice);
    }
    // Forgotten although they may still be fading: IsPlaying and Time then give false and 0, and a
    // second Stop, as from OnDisable and then OnDestroy, does nothing.
    main_ = {};
    oneShots_.clear();
}

bool AudioSource::IsPlaying() const { return Audio::IsInitialized() && Audio::Mixer().IsPlaying(main_); }

float AudioSource::Time() const { return Audio::IsInitialized() ? float(Audio::Mixer().ClipSeconds(main_)) : 0.f; }

void AudioSource::OnEnable() {
    if (playOnAwake_ && clip_) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() { Stop(); }

}  // namespace engine
