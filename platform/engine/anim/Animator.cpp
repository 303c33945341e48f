/*
 * Plays controller states through two slots: current_ holds the state being shown, next_ the
 * destination of a running cross-fade. Parameter setters only write values_, which the transition
 * conditions read at the next step. Advance moves the slots, ends a fade or tries transitions, and
 * blends the pose. Clip events and state changes met on the way are queued in pending_ and
 * callbacks_ and handed out after the pose is written. Play and CrossFade change the slots
 * directly, and outside a step their state callbacks run at once.
 */
#include "platform/engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/engine/anim/EventDelivery.h"

namespace engine {

namespace {
const char* KindName(AnimatorParameterType type) {
    switch (type) {
        case AnimatorParameterType::Float:
            return "a float";
        case AnimatorParameterType::Int:
            return "an int";
        case AnimatorParameterType::Bool:
            return "a bool";
        case AnimatorParameterType::Trigger:
            return "a trigger";
    }
    return "?";
}

// Whether a step from prev to cur (normalised) reaches the exit time.
bool ExitReached(double prev, double cur, double exit, bool loop) {
    // Without looping, or for an exit time of 1 or more, this is a plain threshold on the passes
    // played, so it stays true once reached.
    if (!loop || exit >= 1) return cur >= exit;
    // Counts how often the exit point has been passed, so it is true only in the step that crosses
    // it. With exit 0.75, going from 1.7 to 1.8 gives floor(1.05) = 1 against floor(0.95) = 0 and
    // fires; going from 1.8 to 1.9 gives 1 against 1 and does not.
    return std::floor(cur - exit) > std::floor(prev - exit);
}
}  // namespace

Animator::~Animator() {
    AnimationSystem::Remove(*this);
}

void Animator::OnEnable() {
    AnimationSystem::Add(*this, AnimationSystem::Stage::Players);
    // Clearing the flags is enough: the next Advance sees entered_ false and EnterDefault refills
    // the slots.
    if (!keepState_) {
        entered_ = false;
        transitioning_ = false;
    }
}

void Animator::OnDisable() {
    AnimationSystem::Remove(*this);
}

void Animator::SetController(ControllerPtr controller) {
    controller_ = std::move(controller);
    Rebind();
}

// values_ runs parallel to the controller's parameter list, and the index returned by Parameter is
// used for both, so it has to be rebuilt whenever the controller changes. The running states are
// dropped without exit callbacks.
void Animator::Rebind() {
    values_.clear();
    if (controller_) {
        for (const auto& p : controller_->Parameters())
            values_.push_back({p.defaultFloat, p.defaultInt, p.defaultBool});
    }
    entered_ = false;
    transitioning_ = false;
    current_ = Slot();
    next_ = Slot();
}

// --- Parameters ---

int Animator::Parameter(std::string_view name, AnimatorParameterType type, bool typeMatters) const {
    if (!controller_) return -1;
    const int p = controller_->FindParameter(name);
    const std::string label =
        "Animator on '" + GetGameObject().Name() + "': parameter '" + std::string(name) + "'";
    if (p < 0) {
        // warned_ is keyed by name alone and shared with the type warning below, so a name is
        // reported once whichever problem comes first.
        if (warned_.insert(std::string(name)).second) Log::Warning(label + " does not exist");
        return -1;
    }
    const auto actual = controller_->Parameters()[size_t(p)].type;
    if (typeMatters && actual != type) {
        if (warned_.insert(std::string(name)).second)
            Log::Warning(label + " is " + KindName(actual) + ", not " + KindName(type));
        return -1;
    }
    return p;
}

// The flag stays set until a transition that names it fires, ResetTrigger clears it, or Rebind
// restores the defaults.
void Animator::SetTrigger(std::string_view name) {
    if (int p = Parameter(name, AnimatorParameterType::Trigger, true); p >= 0) values_[size_t(p)].b = true;
}

void Animator::ResetTrigger(std::string_view name) {
    if (int p = Parameter(name, AnimatorParameterType::Trigger, true); p >= 0) values_[size_t(p)].b = false;
}

bool Animator::IsTriggerSet(std::string_view name) const {
    const int p = Parameter(name, AnimatorParameterType::Trigger, true);
    return p >= 0 && values_[size_t(p)].b;
}

void Animator::SetBool(std::string_view name, bool value) {
    if (int p = Parameter(name, AnimatorParameterType::Bool, true); p >= 0) values_[size_t(p)].b = value;
}

bool Animator::GetBool(std::string_view name) const {
    const int p = Parameter(name, AnimatorParameterType::Bool, true);
    return p >= 0 && values_[size_t(p)].b;
}

void Animator::SetInteger(std::string_view name, int value) {
    if (int p = Parameter(name, AnimatorParameterType::Int, true); p >= 0) values_[size_t(p)].i = value;
}

int Animator::GetInteger(std::string_view name) const {
    const int p = Parameter(name, AnimatorParameterType::Int, true);
    return p >= 0 ? values_[size_t(p)].i : 0;
}

void Animator::SetFloat(std::string_view name, float value) {
    if (int p = Parameter(name, AnimatorParameterType::Float, true); p >= 0) values_[size_t(p)].f = value;
}

float Animator::GetFloat(std::string_view name) const {
    const int p = Parameter(name, AnimatorParameterType::Float, true);
    return p >= 0 ? values_[size_t(p)].f : 0.f;
}

bool Animator::HasParameter(std::string_view name) const {
    return controller_ && controller_->FindParameter(name) >= 0;
}

// --- States ---

double Animator::StateLength(int state) const {
    const auto& def = Def(state);
    // The fallback of one second keeps Normalized from dividing by zero and lets a state without a
    // clip still count passes for its exit times.
    return def.clip && def.clip->Length() > 0 ? double(def.clip->Length()) : 1.0;
}

bool Animator::StateLoops(int state) const {
    const auto& def = Def(state);
    // The state's own option wins over the clip's wrap mode, in both directions.
    if (def.options.loop) return *def.options.loop;
    return def.clip && (def.clip->Wrap() == WrapMode::Loop || def.clip->Wrap() == WrapMode::PingPong);
}

namespace {
WrapMode SampleWrap(const AnimatorStateDef& def, bool loops) {
    // Sampling follows the loop decision for the state: a Loop clip in a state set not to loop is
    // sampled as ClampForever, and a Once clip in a looping state as Loop.
    if (!loops) return WrapMode::ClampForever;
    return def.clip && def.clip->Wrap() == WrapMode::PingPong ? WrapMode::PingPong : WrapMode::Loop;
}
}  // namespace

// Places the slot at its start, e.g. 0.25 of a 2-second clip is time 0.5. The fresh mark tells
// Move to hold it there until Advance has shown that start. Bindings are cleared because they were
// made for the previous state's clip.
void Animator::Begin(Slot& slot, int state, float normalizedTime) {
    slot.state = state;
    slot.time = double(normalizedTime) * StateLength(state);
    slot.prevNormalized = normalizedTime;
    slot.fresh = true;
    slot.bindings.clear();
}

// Only queues the events. Their handlers may change states or parameters, which must not happen
// while the slots are being stepped.
void Animator::Collect(Slot& slot, double from, double to, bool includeFrom) {
    const auto& def = Def(slot.state);
    if (!def.clip) return;
    hits_.clear();
    ClipTimeline::CollectEvents(*def.clip, SampleWrap(def, StateLoops(slot.state)), from, to, includeFrom,
                                hits_);
    for (const auto& h : hits_) pending_.push_back({def.clip, h.index});
}

void Animator::Move(Slot& slot, double dt) {
    slot.prevNormalized = Normalized(slot);
    // A fresh slot has not been shown yet, so moving it now would skip its first pose and its
    // start events.
    if (slot.fresh) return;
    const double before = slot.time;
    slot.time += dt * Def(slot.state).options.speed;
    // Playing backwards stops at the start, but there is no cap at the end: normalized time runs
    // on past 1, so an exit time of 1.5 can still be reached by a state that does not loop.
    if (!StateLoops(slot.state)) slot.time = std::max(0.0, slot.time);
    // The starting point is left out because the previous step already collected events there.
    Collect(slot, before, slot.time, false);
}

void Animator::Notify(bool enter, int state, bool deferred) {
    if (state < 0 || !controller_) return;
    const std::string& name = Def(state).name;
    if (deferred) {
        callbacks_.push_back({enter, name});
        return;
    }
    const auto& cb = enter ? onEnter_ : onExit_;
    if (!cb) return;
    // Calls a copy, since the callback may replace itself through SetOnStateEnter or
    // SetOnStateExit while it runs.
    auto copy = cb;
    World::Get().Guard(*this, enter ? "OnStateEnter" : "OnStateExit", [&] { copy(name); });
}

void Animator::EnterDefault() {
    // Set even when there is no default state, so later steps do not look for one again.
    entered_ = true;
    transitioning_ = false;
    next_ = Slot();
    const int d = controller_->DefaultState();
    if (d < 0) return;
    Begin(current_, d, 0);
    Notify(true, d, stepping_);
}

// All conditions must hold together; an empty list passes. An unknown parameter blocks the
// transition.
bool Animator::Holds(const AnimatorTransition& t, const Slot& s) const {
    for (const auto& c : t.conditions) {
        const int p = controller_->FindParameter(c.parameter);
        if (p < 0) return false;
        const Value& v = values_[size_t(p)];
        const bool isInt = controller_->Parameters()[size_t(p)].type == AnimatorParameterType::Int;
        const float number = isInt ? float(v.i) : v.f;
        bool ok = false;
        switch (c.mode) {
            case ConditionMode::If:
                ok = v.b;
                break;
            case ConditionMode::IfNot:
                ok = !v.b;
                break;
            case ConditionMode::Greater:
                ok = number > c.threshold;
                break;
            case ConditionMode::Less:
                ok = number < c.threshold;
                break;
            case ConditionMode::Equals:
                // The threshold is a float and is rounded to the nearest integer first, so 1.6
                // matches 2.
                ok = v.i == int(std::lround(c.threshold));
                break;
            case ConditionMode::NotEqual:
                ok = v.i != int(std::lround(c.threshold));
                break;
        }
        if (!ok) return false;
    }
    // Conditions and exit time must hold in the same step. In a looping state with exit 0.75, a
    // trigger set at 0.8 stays set and the transition fires when 1.75 is crossed.
    if (t.exitTime) return ExitReached(s.prevNormalized, Normalized(s), *t.exitTime, StateLoops(s.state));
    return true;
}

// Any-state transitions are tried before those of the current state, each group in the
// controller's order, and the first that holds wins.
bool Animator::TryTransitions() {
    if (current_.state < 0) return false;
    const auto transitions = controller_->Transitions();
    for (int pass = 0; pass < 2; ++pass) {
        for (const auto& t : transitions) {
            if (pass == 0) {
                if (t.from != AnimatorTransition::ANY_STATE) continue;
                // Without this, an any-state transition whose condition stays true would restart
                // its own destination at every step.
                if (t.to == current_.state && !t.toSelf) continue;
            } else if (t.from != current_.state) {
                continue;
            }
            if (!Holds(t, current_)) continue;
            // Uses up the triggers of the winning transition only; others stay set for later
            // steps. The index needs no check because Holds has already refused unknown
            // parameters.
            for (const auto& c : t.conditions) {
                const int p = controller_->FindParameter(c.parameter);
                if (controller_->Parameters()[size_t(p)].type == AnimatorParameterType::Trigger)
                    values_[size_t(p)].b = false;
            }
            Enter(t.to, t.duration);
            return true;
        }
    }
    return false;
}

void Animator::Enter(int state, float duration) {
    // An immediate switch leaves every playing state before entering the new one, including the
    // destination of an unfinished fade.
    if (duration <= 0) {
        Notify(false, current_.state, stepping_);
        if (transitioning_) Notify(false, next_.state, stepping_);
        transitioning_ = false;
        Begin(current_, state, 0);
        Notify(true, state, stepping_);
        return;
    }
    // In a fade the source stays in current_ and keeps playing; its exit is reported by Advance
    // when the fade is over.
    Begin(next_, state, 0);
    transitioning_ = true;
    fadeElapsed_ = 0;
    fadeDuration_ = duration;
    Notify(true, state, stepping_);
}

bool Animator::Play(std::string_view state, float normalizedTime) {
    const int s = controller_ ? controller_->FindState(state) : -1;
    if (s < 0) {
        Log::Warning("Animator on '" + GetGameObject().Name() + "': no state named '" + std::string(state) +
                     "'");
        return false;
    }
    // Before entry there is no state to leave. After re-enabling, current_ can still hold the old
    // state, which must not be reported as left.
    if (entered_) {
        Notify(false, current_.state, stepping_);
        if (transitioning_) Notify(false, next_.state, stepping_);
    }
    entered_ = true;
    transitioning_ = false;
    next_ = Slot();
    Begin(current_, s, std::isfinite(normalizedTime) ? normalizedTime : 0.f);
    Notify(true, s, stepping_);
    return true;
}

bool Animator::CrossFade(std::string_view state, float seconds) {
    // Without an entered state there is nothing to fade from. The negated test also sends NaN to
    // Play.
    if (!(seconds > 0) || !entered_) return Play(state);
    const int s = controller_ ? controller_->FindState(state) : -1;
    if (s < 0) {
        Log::Warning("Animator on '" + GetGameObject().Name() + "': no state named '" + std::string(state) +
                     "'");
        return false;
    }
    if (transitioning_) {
        // The running fade ends at once: its destination becomes the source of the new one.
        Notify(false, current_.state, stepping_);
        // When a fade from A to B is redirected to C, A is left here and B fades out from full
        // weight.
        current_ = std::move(next_);
        next_ = Slot();
        transitioning_ = false;
    }
    Enter(s, seconds);
    return true;
}

AnimatorStateInfo Animator::GetCurrentStateInfo() const {
    AnimatorStateInfo info;
    if (!controller_ || controller_->States().empty()) return info;
    // Before the first step this reports the default state at time 0, the one about to be entered.
    // During a cross-fade it reports the source.
    const int s = entered_ ? current_.state : controller_->DefaultState();
    if (s < 0) return info;
    info.name = Def(s).name;
    info.normalizedTime = entered_ ? float(Normalized(current_)) : 0.f;
    info.length = float(StateLength(s));
    info.loop = StateLoops(s);
    info.speed = Def(s).options.speed;
    return info;
}

std::optional<AnimatorStateInfo> Animator::GetNextStateInfo() const {
    if (!transitioning_ || next_.state < 0) return std::nullopt;
    AnimatorStateInfo info;
    info.name = Def(next_.state).name;
    info.normalizedTime = float(Normalized(next_));
    info.length = float(StateLength(next_.state));
    info.loop = StateLoops(next_.state);
    info.speed = Def(next_.state).options.speed;
    return info;
}

// --- Step ---

void Animator::Advance(float dt) {
    if (!controller_ || controller_->States().empty()) return;
    // A bad or negative dt counts as zero, but the rest of the step still runs, so transitions are
    // tried and the pose is written.
    if (!std::isfinite(dt) || dt < 0) dt = 0;
    stepping_ = true;
    pending_.clear();
    callbacks_.clear();
    if (!entered_) EnterDefault();
    if (current_.state < 0) {
        stepping_ = false;
        return;
    }

    // Only the animator's speed is applied here; Move multiplies in each state's own speed.
    const double step = double(dt) * speed_;
    Move(current_, step);
    if (transitioning_) {
        Move(next_, step);
        // The absolute value lets a fade finish at negative speed too. State speeds do not affect
        // it: a 0.5-second fade at animator speed 2 takes 0.25 seconds.
        fadeElapsed_ += std::abs(step);
        if (fadeElapsed_ >= fadeDuration_) {
            Notify(false, current_.state, true);
            current_ = std::move(next_);
            next_ = Slot();
            transitioning_ = false;
        }
    } else {
        // Transitions are not tried while a fade runs, nor in the step that ends it; triggers set
        // meanwhile stay set.
        TryTransitions();
    }

    // States begun in this step show their start and fire their start events.
    for (Slot* slot : {&current_, &next_}) {
        if (slot->state < 0 || !slot->fresh || (slot == &next_ && !transitioning_)) continue;
        slot->fresh = false;
        // An empty range with its start included picks up events lying exactly at the starting
        // time, which Move would leave out.
        Collect(*slot, slot->time, slot->time, true);
        slot->prevNormalized = Normalized(*slot);
    }

    // Enter sets transitioning_ only after turning away durations of zero or less, so the divisor
    // is not zero. At 0.1 of a 0.4-second fade w is 0.25: the source weighs 0.75 and the
    // destination 0.25.
    const float w = transitioning_ ? float(std::clamp(fadeElapsed_ / fadeDuration_, 0.0, 1.0)) : 0.f;
    auto add = [&](Slot& slot, float weight) {
        const auto& def = Def(slot.state);
        if (!def.clip) return;
        const bool loops = StateLoops(slot.state);
        const float t = ClipTimeline::LocalTime(SampleWrap(def, loops), def.clip->Length(), slot.time);
        pose_.AddClip(GetGameObject(), *def.clip, t, weight, slot.bindings);
    };
    add(current_, 1 - w);
    if (transitioning_) add(next_, w);
    pose_.Apply();
    // Cleared before user code runs, so a Play made from a state callback notifies at once. If it
    // were queued during the last loop, the next step would clear it unheard.
    stepping_ = false;

    Ref<Component> self(this);
    for (const auto& p : pending_) {
        if (!self) break;
        EventDelivery::Deliver(*this, p.clip->Events()[size_t(p.index)], sendMessages_, onEvent_, unheard_);
    }
    if (callbacks_.empty()) return;
    // Moved to a local list so that a callback which steps the animator again cannot change the
    // list being walked.
    auto calls = std::move(callbacks_);
    callbacks_.clear();
    for (const auto& c : calls) {
        const auto& cb = c.enter ? onEnter_ : onExit_;
        if (!cb) continue;
        auto copy = cb;
        World::Get().Guard(*this, c.enter ? "OnStateEnter" : "OnStateExit", [&] { copy(c.state); });
    }
}

}  // namespace engine
