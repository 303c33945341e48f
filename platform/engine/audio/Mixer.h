#pragma once
// Our software mixer: many voices of shared clips summed into interleaved float stereo.
//
//   - per voice: volume, pan (balance: centre is unity on both sides), pitch, loop;
//   - sample-accurate starts: a start delay in output frames, or an absolute mixer frame;
//   - stop with a short fade (no click); master volume and mute ramp the same way;
//   - handles (slot + generation): a stale handle answers "stopped" and is ignored by every call;
//   - the mix passes a peak limiter (instant attack, smooth release), so output never leaves [-1, 1].
//
// Threads: the device's audio thread calls Mix; everything else is for the main thread. They share one
// mutex held only for short, bounded work (a buffer's mix, or one command). Clip memory is never freed
// on the audio thread: a finished voice keeps its clip until the main thread reuses or collects the slot.
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace engine {

class AudioClip;

struct VoiceId {
    uint32_t slot = 0;
    uint32_t generation = 0;  // 0: no voice

    bool IsValid() const { return generation != 0; }
    explicit operator bool() const { return IsValid(); }
    bool operator==(const VoiceId&) const = default;
};

struct PlayParams {
    float volume = 1;  // 0..4 (above 1 is headroom for quiet clips; the limiter guards the sum)
    float pan = 0;     // -1 left .. 0 centre .. 1 right
    float pitch = 1;   // playback speed, on top of any clip-to-mixer rate conversion
    bool loop = false;
    int64_t delayFrames = 0;  // first sample this many frames after the next frame mixed
    int64_t atFrame = -1;     // when >= 0: first sample at this mixer frame (now, if already past)
};

enum class VoiceState {
    Stopped,    // never started, finished, stopped, or a stale handle
    Scheduled,  // waiting for its start frame
    Playing,
    Stopping,   // fading out after Stop
};

class Mixer {
public:
    static constexpr int DEFAULT_VOICES = 64;
    static constexpr int CHANNELS = 2;
    // Length of the stop, mute and volume-change ramps.
    static constexpr double FADE_SECONDS = 0.005;
    static constexpr float MAX_VOLUME = 4;
    // The limiter starts reducing gain above this level.
    static constexpr float LIMIT = 0.99f;

    explicit Mixer(int sampleRate = 48000, int maxVoices = DEFAULT_VOICES);
    ~Mixer();
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    int SampleRate() const { return sampleRate_.load(); }
    // Set by the device once it knows its rate, before anything plays.
    void SetSampleRate(int sampleRate);
    int MaxVoices() const { return maxVoices_; }
    int64_t SecondsToFrames(double seconds) const;
    int FadeFrames() const;

    // Starts a clip. When every voice is busy the one that has sounded longest is cut and reused.
    // A null or empty clip gives an invalid id.
    VoiceId Play(std::shared_ptr<const AudioClip> clip, const PlayParams& params = {});
    // Fades out a sounding voice (FADE_SECONDS); a scheduled voice is dropped at once.
    void Stop(VoiceId id);
    void StopAll();

    VoiceState State(VoiceId id) const;
    // Scheduled or sounding (not fading out after Stop).
    bool IsPlaying(VoiceId id) const;
    // Output frames the voice has sounded so far (0 while scheduled).
    int64_t PlayedFrames(VoiceId id) const;
    // The mixer frame that carried the voice's first sample; -1 while scheduled or for a stale handle.
    int64_t StartFrame(VoiceId id) const;
    // Position in the clip, in seconds of the clip (wraps when looping).
    double ClipSeconds(VoiceId id) const;
    int ActiveVoices() const;

    void SetVolume(VoiceId id, float volume);
    void SetPan(VoiceId id, float pan);
    void SetPitch(VoiceId id, float pitch);
    void SetLoop(VoiceId id, bool loop);

    void SetMasterVolume(float volume);  // 0..1
    float MasterVolume() const;
    // Silences the output; voices keep running, so unmuting resumes them where they would be.
    void SetMuted(bool muted);
    bool Muted() const;

    // Frames mixed since the mixer was made: the clock that delays and atFrame refer to.
    int64_t FramesMixed() const { return framesMixed_.load(std::memory_order_acquire); }

    // When a mixer frame left the mixer: the steady-clock time its buffer's Mix call began, plus the
    // frame's offset in that buffer at the mixer's rate. None when that buffer is not among the last
    // RECENT_BUFFERS mixed (or is still to come).
    static constexpr int RECENT_BUFFERS = 256;
    std::optional<std::chrono::steady_clock::time_point> OutputTime(int64_t frame) const;

    // Audio thread: writes `frames` frames of interleaved stereo to out. With `lockWait`, also how long
    // the call waited for the main thread to release the mixer.
    void Mix(float* out, int frames, std::chrono::steady_clock::duration* lockWait = nullptr);

private:
    struct Voice;
    Voice* Find(VoiceId id);
    const Voice* Find(VoiceId id) const;
    void RenderVoice(Voice& v, float* out, int frames);
    void Finish(Voice& v);
    void SetTargets(Voice& v, int rampFrames);
    uint64_t StepFor(const AudioClip& clip, float pitch) const;
    void SnapMasterWhenSilent();
    void CollectFinished(std::vector<std::shared_ptr<const AudioClip>>& released);

    mutable std::mutex mutex_;
    std::vector<Voice> voices_;
    int maxVoices_;
    std::atomic<int> sampleRate_;
    std::atomic<int64_t> framesMixed_{0};
    uint64_t startCounter_ = 0;
    float masterVolume_ = 1;
    bool muted_ = false;
    float masterGain_ = 1;     // current, ramps toward the target
    float limiterGain_ = 1;
    int64_t mixStart_ = 0;     // first frame of the buffer being mixed
    struct BufferTime {
        int64_t frame = -1;
        int frames = 0;
        std::chrono::steady_clock::time_point begun;
    };
    std::array<BufferTime, RECENT_BUFFERS> recent_{};
    size_t nextRecent_ = 0;
};

}  // namespace engine
