/*
 * Keeps a list of named states and moves the playing ones forward by one Advance per frame. Play,
 * CrossFade and the queue only set fields on the states; Advance moves times and weights, collects
 * events and endings, writes the blended pose, then fires the events, and halts finished states
 * last. Event handlers may call back into the component, so events and endings are gathered in
 * lists before any handler runs, and each state's serial_ tells whether it was restarted or halted
 * meanwhile.
 */
#include "platform/engine/anim/Animation.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/anim/EventDelivery.h"

namespace engine {

namespace {
bool Periodic(WrapMode mode) {
    return mode == WrapMode::Loop || mode == WrapMode::PingPong;
}
}  // namespace

// --- AnimationState ---

void AnimationState::SetTime(float seconds) {
    time_ = std::isfinite(seconds) ? seconds : 0.0;
}

float AnimationState::NormalizedTime() const {
    const float len = Length();
    // Looping time is not folded back, so this counts passes: 5 s into a 2 s clip gives 2.5. A
    // zero length gives 0 rather than a division by zero.
    return len > 0 ? float(time_ / len) : 0.f;
}

void AnimationState::SetNormalizedTime(float t) {
    SetTime(t * Length());
}

// The state's own mode wins, then the clip's, then the component's. Once is the last resort, so
// callers never see Default.
WrapMode AnimationState::EffectiveWrapMode() const {
    if (wrap_ != WrapMode::Default) return wrap_;
    if (clip_ && clip_->Wrap() != WrapMode::Default) return clip_->Wrap();
    if (owner_->GetWrapMode() != WrapMode::Default) return owner_->GetWrapMode();
    return WrapMode::Once;
}

void AnimationState::SetWrapMode(WrapMode mode) {
    // Read before wrap_ changes, as the time below must be folded by the old mode. A 2 s loop at
    // time 5 goes back to 1 and plays its last second; left at 5 it would count as finished at
    // once.
    const WrapMode before = EffectiveWrapMode();
    wrap_ = mode;
    if (playing_ && Periodic(before) && !Periodic(EffectiveWrapMode()) && Length() > 0) {
        // Finish the pass under way: from here to the end.
        time_ = ClipTimeline::LocalTime(before, Length(), time_);
    }
}

// --- Animation ---

Animation::~Animation() {
    // Needed besides OnDisable, because World::Clear frees components without running hooks and
    // the system would keep a dangling client.
    AnimationSystem::Remove(*this);
}

void Animation::OnEnable() {
    AnimationSystem::Add(*this, AnimationSystem::Stage::Players);
    // Only armed here and acted on in the next Advance, so clips added after enabling still count.
    autoPlayPending_ = true;
}

void Animation::OnDisable() {
    AnimationSystem::Remove(*this);
}

AnimationState& Animation::AddClip(ClipPtr clip, std::string name) {
    if (name.empty() && clip) name = clip->Name();
    for (auto& s : states_) {
        if (s->name_ == name) {
            // The state object is reused, so pointers to it stay valid and its speed and wrap mode
            // survive. The bindings belonged to the old clip and must go.
            const bool wasPlaying = s->playing_;
            s->clip_ = std::move(clip);
            s->bindings_.clear();
            if (wasPlaying) Start(*s);
            return *s;
        }
    }
    states_.push_back(
        std::unique_ptr<AnimationState>(new AnimationState(*this, std::move(name), std::move(clip))));
    return *states_.back();
}

bool Animation::AddClips(std::string_view resourceName) {
    auto set = AnimationClip::LoadAll(resourceName);
    if (!set) return false;
    for (auto& c : set.clips) AddClip(c);
    return true;
}

void Animation::RemoveClip(std::string_view name) {
    auto it = std::find_if(states_.begin(), states_.end(), [&](const auto& s) { return s->name_ == name; });
    if (it == states_.end()) return;
    // Matched by clip, not name, so removing any state that holds the default clip also clears the
    // default.
    if (defaultClip_ && (*it)->clip_ == defaultClip_) defaultClip_.reset();
    states_.erase(it);
}

void Animation::SetClip(ClipPtr clip) {
    defaultClip_ = std::move(clip);
    if (!defaultClip_) return;
    // A clip already present under any name is not added twice.
    for (auto& s : states_)
        if (s->clip_ == defaultClip_) return;
    AddClip(defaultClip_);
}

AnimationState* Animation::State(std::string_view name) const {
    for (auto& s : states_)
        if (s->name_ == name) return s.get();
    return nullptr;
}

void Animation::Start(AnimationState& s) {
    // Backward play begins at the end of the clip.
    s.time_ = s.speed_ < 0 ? s.Length() : 0.0;
    s.playing_ = true;
    // Makes the next Advance show the starting pose without moving the time.
    s.fresh_ = true;
    s.weight_ = 1;
    s.fadeRate_ = 0;
    s.fadeTarget_ = 1;
    s.fadeFresh_ = false;
    // Outdates any ending recorded for the previous run.
    ++s.serial_;
}

// Resets the state but writes no pose, so the object keeps its last look.
void Animation::Halt(AnimationState& s) {
    s.playing_ = false;
    s.fresh_ = false;
    s.time_ = 0;
    s.weight_ = 1;
    s.fadeRate_ = 0;
    s.fadeFresh_ = false;
    ++s.serial_;
}

bool Animation::Play() {
    if (!defaultClip_) return false;
    for (auto& s : states_)
        if (s->clip_ == defaultClip_) return Play(s->name_);
    // Reached when the default clip's state has since been given another clip.
    return false;
}

bool Animation::Play(std::string_view name) {
    AnimationState* target = State(name);
    if (!target) {
        Log::Warning("Animation on '" + GetGameObject().Name() + "': no clip named '" + std::string(name) +
                     "'");
        return false;
    }
    // The queue is left alone: names waiting in it play after this state.
    for (auto& s : states_)
        if (s.get() != target && s->playing_) Halt(*s);
    Start(*target);
    autoPlayPending_ = false;
    return true;
}

bool Animation::PlayQueued(std::string_view name) {
    if (!State(name)) {
        Log::Warning("Animation on '" + GetGameObject().Name() + "': no clip named '" + std::string(name) +
                     "'");
        return false;
    }
    if (!IsPlaying() && queue_.empty()) return Play(name);
    // Stored by name and looked up again when its turn comes. A looping state holds the queue
    // until it is stopped.
    queue_.emplace_back(name);
    return true;
}

bool Animation::CrossFade(std::string_view name, float seconds) {
    AnimationState* target = State(name);
    if (!target) {
        Log::Warning("Animation on '" + GetGameObject().Name() + "': no clip named '" + std::string(name) +
                     "'");
        return false;
    }
    // Written this way round so that NaN also falls back to a plain Play.
    if (!(seconds > 0)) return Play(name);
    // Weight change per second: a fade of 0.5 s gives 2, so a step of 0.1 s moves a weight by 0.2.
    const float rate = 1.f / seconds;
    for (auto& s : states_) {
        if (s.get() == target || !s->playing_) continue;
        s->fadeTarget_ = 0;
        s->fadeRate_ = rate;
        s->fadeFresh_ = true;
    }
    // A target already playing keeps its time and rises from its current weight; one starting now
    // has to undo the full weight Start gave it.
    if (!target->playing_) {
        Start(*target);
        target->weight_ = 0;
    }
    target->fadeTarget_ = 1;
    target->fadeRate_ = target->weight_ < 1 ? rate : 0;
    target->fadeFresh_ = true;
    autoPlayPending_ = false;
    return true;
}

void Animation::Stop() {
    // Stopping by name leaves the queue, so there the next queued clip can follow; here nothing
    // does.
    queue_.clear();
    for (auto& s : states_)
        if (s->playing_) Halt(*s);
}

void Animation::Stop(std::string_view name) {
    if (auto* s = State(name)) Halt(*s);
}

void Animation::Rewind(std::string_view name) {
    auto* s = State(name);
    if (!s) return;
    s->time_ = s->speed_ < 0 ? s->Length() : 0.0;
    // The next step then samples the start and fires its events again instead of moving on.
    if (s->playing_) s->fresh_ = true;
}

bool Animation::IsPlaying() const {
    return std::any_of(states_.begin(), states_.end(), [](const auto& s) { return s->playing_; });
}

bool Animation::IsPlaying(std::string_view name) const {
    auto* s = State(name);
    return s && s->playing_;
}

void Animation::WritePose() {
    for (auto& s : states_) {
        // A state at weight 0, such as a fade-in on its first frame, adds nothing to the pose.
        if (!s->playing_ || !s->clip_ || !(s->weight_ > 0)) continue;
        const float t = ClipTimeline::LocalTime(s->EffectiveWrapMode(), s->Length(), s->time_);
        pose_.AddClip(GetGameObject(), *s->clip_, t, s->weight_, s->bindings_);
    }
    pose_.Apply();
}

void Animation::Sample() {
    WritePose();
}

bool Animation::SampleAt(std::string_view name, float seconds) {
    auto* s = State(name);
    if (!s || !s->clip_) return false;
    const float t = ClipTimeline::LocalTime(s->EffectiveWrapMode(), s->Length(), seconds);
    // Full weight and no look at the playing states: this pose stands alone.
    pose_.AddClip(GetGameObject(), *s->clip_, t, 1, s->bindings_);
    pose_.Apply();
    return true;
}

void Animation::Advance(float dt) {
    // A bad step counts as zero but still runs, so fresh states are sampled and queued ones start.
    if (!std::isfinite(dt) || dt < 0) dt = 0;
    if (autoPlayPending_) {
        autoPlayPending_ = false;
        if (playAutomatically_ && defaultClip_ && !IsPlaying()) Play();
    }
    if (!queue_.empty() && !IsPlaying()) {
        // Copied because pop_front destroys the string that Play would be viewing.
        const std::string next = queue_.front();
        queue_.pop_front();
        Play(next);
    }

    pending_.clear();
    finished_.clear();
    for (auto& sp : states_) {
        AnimationState& s = *sp;
        if (!s.playing_) continue;
        if (!s.clip_) {  // nothing to show: over at once
            finished_.push_back({&s, s.serial_});
            continue;
        }
        const WrapMode wrap = s.EffectiveWrapMode();
        const double len = s.Length();
        hits_.clear();
        bool ends = false;
        if (s.fresh_) {
            s.fresh_ = false;
            // An empty time span with the flag set picks up events lying exactly at the start.
            ClipTimeline::CollectEvents(*s.clip_, wrap, s.time_, s.time_, true, hits_);
        } else {
            const double before = s.time_;
            s.time_ += double(dt) * s.speed_;
            if (wrap == WrapMode::Once) {
                if (s.speed_ >= 0 && s.time_ >= len) {
                    // Clamped before events are collected: at 0.95 of a 1 s clip, a step of 0.1
                    // gives 1.05, which becomes 1 and ends the state.
                    s.time_ = len;
                    ends = true;
                } else if (s.speed_ < 0 && s.time_ <= 0) {
                    s.time_ = 0;
                    ends = true;
                }
            } else if (wrap == WrapMode::ClampForever) {
                // Only the lower bound is held; time may run past the end, and LocalTime maps it
                // when the pose is written.
                s.time_ = std::max(0.0, s.time_);
            }
            ClipTimeline::CollectEvents(*s.clip_, wrap, before, s.time_, false, hits_);
        }
        if (s.fadeFresh_) {
            s.fadeFresh_ = false;  // the fade starts from this frame's pose
        } else if (s.fadeRate_ > 0) {
            const float step = s.fadeRate_ * dt;
            // min and max stop exactly on the target, which the equality test below relies on.
            if (s.weight_ < s.fadeTarget_)
                s.weight_ = std::min(s.fadeTarget_, s.weight_ + step);
            else
                s.weight_ = std::max(s.fadeTarget_, s.weight_ - step);
            if (s.weight_ == s.fadeTarget_) {
                s.fadeRate_ = 0;
                if (s.fadeTarget_ <= 0) ends = true;
            }
        }
        for (const auto& h : hits_) pending_.push_back({s.clip_, h.index});
        // Only noted, since WritePose skips states that are not playing and halting here would
        // lose the final pose.
        if (ends) finished_.push_back({&s, s.serial_});
    }

    WritePose();

    // A handler may destroy this component; the remaining events are then dropped.
    Ref<Component> self(this);
    for (const auto& p : pending_) {
        if (!self) break;
        Fire(*p.clip, p.index);
    }
    for (const auto& f : finished_) {
        // A handler may have removed the state, or played it again.
        for (auto& s : states_)
            if (s.get() == f.state && s->serial_ == f.serial && s->playing_) Halt(*s);
    }
}

void Animation::Fire(const AnimationClip& clip, int index) {
    EventDelivery::Deliver(*this, clip.Events()[size_t(index)], sendMessages_, onEvent_, unheard_);
}

}  // namespace engine
