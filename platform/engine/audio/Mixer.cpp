/*
 * Mixes voices from a fixed set of slots into stereo float buffers. Control calls and Mix share
 * the voices under mutex_; Mix renders each busy slot, then applies master gain and limiter. A
 * voice goes from Scheduled to Playing and becomes Free at its clip's end, or after a short fade
 * as Stopping. Handles pair a slot with a generation, so calls on ended or replaced voices do
 * nothing. Rendering never frees a clip: it stays in the slot until Play releases it.
 */
#include "platform/engine/audio/Mixer.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>
#include <tuple>

#include "platform/engine/audio/AudioClip.h"

namespace engine {
namespace {

// Clip positions are 32.32 fixed point: whole frames above, the fraction below.
constexpr uint64_t ONE = uint64_t(1) << 32;
// Time constant of the limiter's recovery: the gap to full gain shrinks to about 37% in this time,
// 3840 frames at 48000 Hz.
constexpr double LIMITER_RELEASE_SECONDS = 0.08;

// Generations are unique across every mixer, so a handle kept across Audio::Init never names a voice
// of the new mixer.
std::atomic<uint32_t> gNextGeneration{1};

// Skips 0 when the counter wraps, as that is the generation of a slot never used. Relaxed order is
// enough because only uniqueness matters.
uint32_t NextGeneration() {
    uint32_t g = gNextGeneration.fetch_add(1, std::memory_order_relaxed);
    return g != 0 ? g : gNextGeneration.fetch_add(1, std::memory_order_relaxed);
}

float Finite(float v, float fallback) { return std::isfinite(v) ? v : fallback; }

// Balance law: the centre leaves both sides at unity, a side is attenuated as the pan moves away.
void PanGains(float pan, float& left, float& right) {
    // Pan 0.25 gives left 0.75 and right 1. Non-finite pans count as centre here, so Play and
    // SetPan can store them unchecked.
    pan = std::clamp(Finite(pan, 0.f), -1.f, 1.f);
    left = pan > 0 ? 1 - pan : 1;
    right = pan < 0 ? 1 + pan : 1;
}

// Sums n frames of a clip into out. CH: clip channels; INTERP: fractional step with linear interpolation
// between neighbours; RAMP: gains move by dl, dr per frame.
template <int CH, bool INTERP, bool RAMP>
void Render(const float* data, int64_t clipFrames, bool loop, uint64_t pos, uint64_t step, float* out, int64_t n,
            float gl, float gr, float dl, float dr) {
    for (int64_t i = 0; i < n; ++i) {
        float l, r;
        if constexpr (!INTERP) {
            const int64_t f = int64_t(pos >> 32) + i;
            l = data[f * CH];
            r = CH == 2 ? data[f * CH + 1] : l;
        } else {
            // The upper half is the frame, the lower half the way to the next: position 2.5 blends
            // frames 2 and 3 with t = 0.5.
            const int64_t f = int64_t(pos >> 32);
            const float t = float(pos & (ONE - 1)) * (1.0f / float(ONE));
            // After the last frame a loop blends towards frame 0; otherwise the last frame is
            // held, so nothing past the clip is read.
            const int64_t g = f + 1 < clipFrames ? f + 1 : (loop ? 0 : f);
            const float* a = data + f * CH;
            const float* b = data + g * CH;
            l = a[0] + (b[0] - a[0]) * t;
            r = CH == 2 ? a[1] + (b[1] - a[1]) * t : l;
            pos += step;
        }
        out[2 * i] += l * gl;
        out[2 * i + 1] += r * gr;
        if constexpr (RAMP) {
            gl += dl;
            gr += dr;
        }
    }
}

using RenderFn = void (*)(const float*, int64_t, bool, uint64_t, uint64_t, float*, int64_t, float, float, float,
                          float);

// Chosen once per run, which keeps these tests out of the per-frame loop. The index order must
// match the template arguments in the table.
RenderFn PickRender(int channels, bool interp, bool ramp) {
    static const RenderFn table[2][2][2] = {
        {{Render<1, false, false>, Render<1, false, true>}, {Render<1, true, false>, Render<1, true, true>}},
        {{Render<2, false, false>, Render<2, false, true>}, {Render<2, true, false>, Render<2, true, true>}},
    };
    return table[channels == 2][interp][ramp];
}

}  // namespace

// One slot, guarded by mutex_. The cur gains are those in use and the tgt gains where a ramp of
// rampLeft frames leads. delay and played count output frames, while pos and step count clip
// frames in 32.32. data points into clip, so it is valid only while clip is held.
struct Mixer::Voice {
    enum class Phase { Free, Scheduled, Playing, Stopping };

    std::shared_ptr<const AudioClip> clip;  // released on the main thread only
    const float* data = nullptr;
    int channels = 1;
    int64_t clipFrames = 0;
    uint32_t generation = 0;
    Phase phase = Phase::Free;
    int64_t delay = 0;
    uint64_t pos = 0;
    uint64_t step = ONE;
    bool loop = false;
    float volume = 1, pan = 0, pitch = 1;
    float curL = 0, curR = 0, tgtL = 0, tgtR = 0;
    int64_t rampLeft = 0;
    int64_t played = 0;
    int64_t startFrame = -1;
    uint64_t startOrder = 0;
};

// At least one slot, so Play has a voice to take over when none is free.
Mixer::Mixer(int sampleRate, int maxVoices) : voices_(size_t(std::max(1, maxVoices))), maxVoices_(std::max(1, maxVoices)), sampleRate_(sampleRate) {
    assert(sampleRate > 0);
}

Mixer::~Mixer() = default;

void Mixer::SetSampleRate(int sampleRate) {
    assert(sampleRate > 0);
    std::lock_guard lock(mutex_);
    sampleRate_ = sampleRate;
}

int64_t Mixer::SecondsToFrames(double seconds) const {
    // NaN, infinity and negative times mean no delay; 0.25 s at 48000 Hz is 12000 frames.
    if (!std::isfinite(seconds) || seconds <= 0) return 0;
    return int64_t(std::llround(seconds * SampleRate()));
}

// At least 1: Mix divides by it, and a stopped voice is freed at the end of its ramp, which
// therefore needs a length.
int Mixer::FadeFrames() const { return std::max(1, int(std::lround(FADE_SECONDS * SampleRate()))); }

// The caller holds mutex_. A reused slot has another generation and an ended voice is Free, so
// both give null.
Mixer::Voice* Mixer::Find(VoiceId id) {
    if (!id.IsValid() || id.slot >= voices_.size()) return nullptr;
    Voice& v = voices_[id.slot];
    if (v.generation != id.generation || v.phase == Voice::Phase::Free) return nullptr;
    return &v;
}

const Mixer::Voice* Mixer::Find(VoiceId id) const { return const_cast<Mixer*>(this)->Find(id); }

// Clip frames per output frame in 32.32: a 44100 Hz clip on a 48000 Hz output moves 0.91875 at
// pitch 1. The minimum of 1 keeps RenderVoice from dividing by zero.
uint64_t Mixer::StepFor(const AudioClip& clip, float pitch) const {
    const double ratio = double(clip.SampleRate()) / SampleRate() * pitch;
    return std::max<uint64_t>(1, uint64_t(std::llround(ratio * double(ONE))));
}

// A Playing voice ramps from the gains it has now, even in the middle of another ramp. A Scheduled
// one is not heard yet, so its gains jump.
void Mixer::SetTargets(Voice& v, int rampFrames) {
    float l, r;
    PanGains(v.pan, l, r);
    v.tgtL = v.volume * l;
    v.tgtR = v.volume * r;
    v.rampLeft = v.phase == Voice::Phase::Playing ? rampFrames : 0;
    if (v.rampLeft == 0) {
        v.curL = v.tgtL;
        v.curR = v.tgtR;
    }
}

// Needs mutex_ held. The clips are moved out, not dropped, so that Play can let go of them after
// unlocking.
void Mixer::CollectFinished(std::vector<std::shared_ptr<const AudioClip>>& released) {
    for (Voice& v : voices_)
        if (v.phase == Voice::Phase::Free && v.clip) released.push_back(std::move(v.clip));
}

VoiceId Mixer::Play(std::shared_ptr<const AudioClip> clip, const PlayParams& params) {
    // Refusing empty clips also protects RenderVoice, where a loop takes the position modulo the
    // clip's length.
    if (!clip || clip->Frames() == 0 || clip->SampleRate() <= 0) return {};
    std::vector<std::shared_ptr<const AudioClip>> released;  // freed after the lock is dropped
    std::lock_guard lock(mutex_);
    CollectFinished(released);

    // A free slot, else the voice that has sounded longest (fading ones first: they are ending anyway).
    Voice* slot = nullptr;
    for (Voice& v : voices_)
        if (v.phase == Voice::Phase::Free) {
            slot = &v;
            break;
        }
    if (!slot) {
        auto rank = [](const Voice& v) {
            // The highest rank loses its slot. ~startOrder lets the older voice go on a tie: with
            // played 0 and orders 3 and 5, 3 is taken.
            return std::make_tuple(v.phase == Voice::Phase::Stopping, v.played, ~v.startOrder);
        };
        slot = &*std::max_element(voices_.begin(), voices_.end(),
                                  [&](const Voice& a, const Voice& b) { return rank(a) < rank(b); });
        if (slot->clip) released.push_back(std::move(slot->clip));
    }

    Voice& v = *slot;
    const uint32_t generation = NextGeneration();
    v = Voice{};
    v.generation = generation;
    v.clip = std::move(clip);
    v.data = v.clip->Samples().data();
    v.channels = v.clip->Channels();
    v.clipFrames = v.clip->Frames();
    v.loop = params.loop;
    v.volume = std::clamp(Finite(params.volume, 0.f), 0.f, MAX_VOLUME);
    v.pan = params.pan;
    v.pitch = std::clamp(Finite(params.pitch, 1.f), 1.f / 16, 16.f);
    v.step = StepFor(*v.clip, v.pitch);
    const int64_t now = framesMixed_.load(std::memory_order_relaxed);
    // atFrame, when not negative, overrides delayFrames. At frame 1000, atFrame 1480 waits 480
    // frames and 900 starts at once. Mix advances the count under the same lock, so it cannot move
    // in between.
    v.delay = params.atFrame >= 0 ? std::max<int64_t>(0, params.atFrame - now) : std::max<int64_t>(0, params.delayFrames);
    v.phase = Voice::Phase::Scheduled;
    v.startOrder = ++startCounter_;
    // Must follow the phase: Scheduled makes the gains start at their targets, so the sound's
    // attack is not faded in.
    SetTargets(v, 0);
    return {uint32_t(slot - voices_.data()), generation};
}

void Mixer::Stop(VoiceId id) {
    std::lock_guard lock(mutex_);
    Voice* v = Find(id);
    if (!v) return;
    // Nothing has been heard yet, so no fade is needed. A voice already Stopping matches neither
    // case, so a second Stop does not restart its fade.
    if (v->phase == Voice::Phase::Scheduled) {
        v->phase = Voice::Phase::Free;
    } else if (v->phase == Voice::Phase::Playing) {
        v->phase = Voice::Phase::Stopping;
        v->tgtL = v->tgtR = 0;
        v->rampLeft = FadeFrames();
    }
}

void Mixer::StopAll() {
    const int fade = FadeFrames();
    std::lock_guard lock(mutex_);
    for (Voice& v : voices_) {
        if (v.phase == Voice::Phase::Scheduled) v.phase = Voice::Phase::Free;
        if (v.phase == Voice::Phase::Playing) {
            v.phase = Voice::Phase::Stopping;
            v.tgtL = v.tgtR = 0;
            v.rampLeft = fade;
        }
    }
}

VoiceState Mixer::State(VoiceId id) const {
    std::lock_guard lock(mutex_);
    const Voice* v = Find(id);
    if (!v) return VoiceState::Stopped;
    switch (v->phase) {
        case Voice::Phase::Scheduled: return VoiceState::Scheduled;
        case Voice::Phase::Playing: return VoiceState::Playing;
        case Voice::Phase::Stopping: return VoiceState::Stopping;
        case Voice::Phase::Free: break;
    }
    return VoiceState::Stopped;
}

// A fading voice counts as not playing, though ActiveVoices still includes it.
bool Mixer::IsPlaying(VoiceId id) const {
    const VoiceState s = State(id);
    return s == VoiceState::Scheduled || s == VoiceState::Playing;
}

int64_t Mixer::PlayedFrames(VoiceId id) const {
    std::lock_guard lock(mutex_);
    const Voice* v = Find(id);
    return v ? v->played : 0;
}

int64_t Mixer::StartFrame(VoiceId id) const {
    std::lock_guard lock(mutex_);
    const Voice* v = Find(id);
    return v ? v->startFrame : -1;
}

// Finds the recent buffer that holds the frame and adds the offset to its start: frame 4848 in a
// buffer from 4800 at 48000 Hz is 1 ms after that buffer was begun. Frames not mixed yet, or whose
// buffer has been overwritten in the ring, give nothing.
std::optional<std::chrono::steady_clock::time_point> Mixer::OutputTime(int64_t frame) const {
    std::lock_guard lock(mutex_);
    for (const BufferTime& b : recent_)
        if (b.frame >= 0 && frame >= b.frame && frame < b.frame + b.frames)
            return b.begun + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                 std::chrono::duration<double>(double(frame - b.frame) / SampleRate()));
    return std::nullopt;
}

double Mixer::ClipSeconds(VoiceId id) const {
    std::lock_guard lock(mutex_);
    const Voice* v = Find(id);
    if (!v) return 0;
    // The position counts clip frames, so dividing by the clip's own rate holds at any pitch or
    // output rate.
    return double(v->pos) / double(ONE) / v->clip->SampleRate();
}

int Mixer::ActiveVoices() const {
    std::lock_guard lock(mutex_);
    return int(std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.phase != Voice::Phase::Free; }));
}

void Mixer::SetVolume(VoiceId id, float volume) {
    std::lock_guard lock(mutex_);
    Voice* v = Find(id);
    // SetTargets would cancel a Stopping voice's ramp and restore its gain, and the end of that
    // ramp is what frees it.
    if (!v || v->phase == Voice::Phase::Stopping) return;
    v->volume = std::clamp(Finite(volume, 0.f), 0.f, MAX_VOLUME);
    SetTargets(*v, FadeFrames());
}

void Mixer::SetPan(VoiceId id, float pan) {
    std::lock_guard lock(mutex_);
    Voice* v = Find(id);
    if (!v || v->phase == Voice::Phase::Stopping) return;
    v->pan = pan;
    SetTargets(*v, FadeFrames());
}

void Mixer::SetPitch(VoiceId id, float pitch) {
    std::lock_guard lock(mutex_);
    Voice* v = Find(id);
    if (!v) return;
    v->pitch = std::clamp(Finite(pitch, 1.f), 1.f / 16, 16.f);
    v->step = StepFor(*v->clip, v->pitch);
}

void Mixer::SetLoop(VoiceId id, bool loop) {
    std::lock_guard lock(mutex_);
    if (Voice* v = Find(id)) v->loop = loop;
}

// Needs mutex_ held. If something sounds, Mix moves masterGain_ to the new level in steps.
void Mixer::SnapMasterWhenSilent() {
    // Nothing sounds, so a ramp would only delay the new level for the next voice.
    for (const Voice& v : voices_)
        if (v.phase == Voice::Phase::Playing || v.phase == Voice::Phase::Stopping) return;
    masterGain_ = muted_ ? 0.f : masterVolume_;
}

void Mixer::SetMasterVolume(float volume) {
    std::lock_guard lock(mutex_);
    masterVolume_ = std::clamp(Finite(volume, 0.f), 0.f, 1.f);
    SnapMasterWhenSilent();
}

float Mixer::MasterVolume() const {
    std::lock_guard lock(mutex_);
    return masterVolume_;
}

void Mixer::SetMuted(bool muted) {
    std::lock_guard lock(mutex_);
    // masterVolume_ is kept for unmuting, and voices go on advancing while muted.
    muted_ = muted;
    SnapMasterWhenSilent();
}

bool Mixer::Muted() const {
    std::lock_guard lock(mutex_);
    return muted_;
}

void Mixer::Finish(Voice& v) {
    // The clip reference stays: the main thread drops it when it reuses or collects the slot.
    v.phase = Voice::Phase::Free;
}

void Mixer::RenderVoice(Voice& v, float* out, int frames) {
    int64_t o = 0;
    if (v.phase == Voice::Phase::Scheduled) {
        // With 256-frame buffers a delay of 300 drops to 44 in the first, and the voice starts at
        // offset 44 of the second.
        if (v.delay >= frames) {
            v.delay -= frames;
            return;
        }
        o = v.delay;
        v.delay = 0;
        v.phase = Voice::Phase::Playing;
        v.startFrame = mixStart_ + o;
    }
    const bool interp = v.step != ONE;
    const uint64_t end = uint64_t(v.clipFrames) << 32;
    while (o < frames) {
        if (v.pos >= end) {
            if (!v.loop) {
                Finish(v);
                return;
            }
            // Keeps the overshoot, so loops stay in time: in a 100-frame clip position 100.5
            // becomes 0.5. One step can be longer than a short clip, hence the modulo.
            v.pos %= end;
        }
        // Output frames until the clip ends (the last one whose position is still inside the clip).
        const int64_t untilEnd = interp ? int64_t((end - v.pos + v.step - 1) / v.step) : int64_t((end - v.pos) >> 32);
        int64_t n = std::min<int64_t>(frames - o, untilEnd);
        const bool ramp = v.rampLeft > 0;
        // Ends the run with the ramp, so the rest of the buffer is rendered at steady gains.
        if (ramp) n = std::min(n, v.rampLeft);
        float dl = 0, dr = 0;
        if (ramp) {
            dl = (v.tgtL - v.curL) / float(v.rampLeft);
            dr = (v.tgtR - v.curR) / float(v.rampLeft);
        }
        PickRender(v.channels, interp, ramp)(v.data, v.clipFrames, v.loop, v.pos, v.step, out + 2 * o, n, v.curL,
                                             v.curR, dl, dr);
        o += n;
        v.played += n;
        v.pos += uint64_t(n) * v.step;
        if (ramp) {
            v.rampLeft -= n;
            if (v.rampLeft == 0) {
                // Sets the exact targets, as adding up steps leaves a rounding error.
                v.curL = v.tgtL;
                v.curR = v.tgtR;
                if (v.phase == Voice::Phase::Stopping) {
                    Finish(v);
                    return;
                }
            } else {
                v.curL += dl * float(n);
                v.curR += dr * float(n);
            }
        }
    }
}

void Mixer::Mix(float* out, int frames, std::chrono::steady_clock::duration* lockWait) {
    if (lockWait) *lockWait = {};
    if (frames <= 0) return;
    // Taken before waiting for the lock, so a wait does not shift the times OutputTime reports.
    const auto begun = std::chrono::steady_clock::now();
    std::memset(out, 0, sizeof(float) * size_t(frames) * CHANNELS);
    const auto asked = lockWait ? std::chrono::steady_clock::now() : begun;
    std::lock_guard lock(mutex_);
    if (lockWait) *lockWait = std::chrono::steady_clock::now() - asked;
    mixStart_ = framesMixed_.load(std::memory_order_relaxed);
    recent_[nextRecent_] = {mixStart_, frames, begun};
    nextRecent_ = (nextRecent_ + 1) % recent_.size();
    for (Voice& v : voices_)
        if (v.phase != Voice::Phase::Free) RenderVoice(v, out, frames);

    // Master volume and mute ramp over the fade length; then the limiter.
    const float target = muted_ ? 0.f : masterVolume_;
    const int fade = FadeFrames();
    // A change from 0 to 1 takes one full fade, smaller ones less; min and max below stop it at
    // the target.
    const float masterStep = 1.f / float(fade);
    const int rate = SampleRate();
    const float release = 1.f - std::exp(-1.f / float(LIMITER_RELEASE_SECONDS * rate));
    float master = masterGain_;
    float limiter = limiterGain_;
    for (int i = 0; i < frames; ++i) {
        if (master != target) {
            master = master < target ? std::min(target, master + masterStep) : std::max(target, master - masterStep);
        }
        float l = out[2 * i] * master;
        float r = out[2 * i + 1] * master;
        // One gain for both sides, set by the louder, keeps the stereo balance.
        const float peak = std::max(std::fabs(l), std::fabs(r));
        const float wanted = peak > LIMIT ? LIMIT / peak : 1.f;
        // Drops within the frame of the peak, so that peak is already held to LIMIT, then recovers
        // slowly and never above what the frame allows. A peak of twice LIMIT wants 0.5.
        limiter = wanted < limiter ? wanted : std::min(wanted, limiter + (1.f - limiter) * release);
        l *= limiter;
        r *= limiter;
        out[2 * i] = std::clamp(l, -1.f, 1.f);
        out[2 * i + 1] = std::clamp(r, -1.f, 1.f);
    }
    // Carried over, so ramps and recovery continue smoothly in the next buffer.
    masterGain_ = master;
    limiterGain_ = limiter;
    framesMixed_.fetch_add(frames, std::memory_order_release);
}

}  // namespace engine
