#pragma once
// A component that plays clips through the audio service's mixer: one main voice (Play, PlayDelayed,
// Stop, IsPlaying, Time) plus fire-and-forget one-shots that overlap it. Volume, pan, pitch and mute
// apply to every voice the source has going, at once; a muted source keeps playing silently.
// Disabling or destroying the source stops its voices. With play-on-awake set (the default) the clip
// starts each time the source becomes active and enabled.
#include <memory>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/audio/Mixer.h"

namespace engine {

class AudioClip;

class AudioSource : public Component {
public:
    AudioSource() = default;
    ~AudioSource() override;

    const std::shared_ptr<const AudioClip>& Clip() const { return clip_; }
    // Takes effect at the next Play; a voice already sounding keeps its clip.
    void SetClip(std::shared_ptr<const AudioClip> clip) { clip_ = std::move(clip); }

    float Volume() const { return volume_; }
    void SetVolume(float volume);  // 0..1
    float Pitch() const { return pitch_; }
    void SetPitch(float pitch);
    float PanStereo() const { return pan_; }
    void SetPanStereo(float pan);  // -1 left .. 1 right
    bool Loop() const { return loop_; }
    void SetLoop(bool loop);
    bool Mute() const { return mute_; }
    void SetMute(bool mute);
    bool PlayOnAwake() const { return playOnAwake_; }
    void SetPlayOnAwake(bool playOnAwake) { playOnAwake_ = playOnAwake; }

    // Starts the clip from its beginning, cutting what the main voice was playing.
    void Play();
    // The same, starting exactly `seconds` of output from now.
    void PlayDelayed(float seconds);
    // Plays a clip over whatever sounds, at the source's volume times volumeScale.
    void PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale = 1);
    // Fades out the main voice and every one-shot.
    void Stop();

    // The main voice is scheduled or sounding (one-shots do not count).
    bool IsPlaying() const;
    // Seconds into the main voice's clip (0 when it is not playing).
    float Time() const;
    VoiceId MainVoice() const { return main_; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    struct OneShot {
        VoiceId voice;
        float scale;
    };
    void PlayMain(int64_t delayFrames);
    bool CanPlay() const;
    float Gain(float scale) const { return mute_ ? 0.f : volume_ * scale; }
    void ApplyGains();
    void Prune();

    std::shared_ptr<const AudioClip> clip_;
    float volume_ = 1;
    float pitch_ = 1;
    float pan_ = 0;
    bool loop_ = false;
    bool mute_ = false;
    bool playOnAwake_ = true;
    VoiceId main_;
    std::vector<OneShot> oneShots_;
};

}  // namespace engine
