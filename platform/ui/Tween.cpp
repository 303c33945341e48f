/*
 * Plays tweens: it turns a time position into a loop, an eased value and the callbacks that are
 * due. Tween::To makes a core and adds it to the manager's root list; a PreRender hook runs
 * Update, which has Step advance each live root and pass the new position to Render. A Tween is
 * only a handle that shares its core, and its methods do nothing on an empty one. Callbacks may
 * kill, make or complete tweens at almost any point, so the code checks killed again after running
 * them.
 */
#include "platform/ui/Tween.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <vector>

#include "platform/engine/FrameHooks.h"
#include "platform/engine/Log.h"
#include "platform/engine/Reset.h"
#include "platform/engine/Time.h"
#include "platform/ui/Scheduler.h"
#include "platform/ui/TweenCore.h"

namespace ui {
namespace detail {
namespace {

// Holds a strong pointer to each core, so a running tween does not need its handle to stay alive.
struct Manager {
    std::vector<std::shared_ptr<TweenCore>> roots;  // made order; nested and killed ones leave after a step
    TweenSettings settings;
    bool initialized = false;
};

Manager& M() {
    // Allocated once and never deleted, so static destruction at exit does not take it away.
    static Manager* m = [] {
        auto* mm = new Manager();
        engine::RegisterReset([] {
            auto& s = M();
            // Handles elsewhere may still share these cores, so they are marked dead before the
            // list is dropped. Their onKill is not called.
            for (auto& c : s.roots) {
                c->killed = true;
                c->playing = false;
            }
            s = Manager();
        });
        return mm;
    }();
    return *m;
}

void Report(const TweenCore& c, std::exception_ptr error) {
    std::string what;
    try {
        // Rethrowing is the way to get at the message behind an exception_ptr.
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
        what = "unknown";
    }
    std::string name = c.id.empty() ? std::string() : " '" + c.id + "'";
    engine::Log::Error("Exception in tween" + name + ": " + what);
}

// Runs f on a tween; an exception kills the tween and is logged.
template <class F>
void Guard(TweenCore& c, F&& f) {
    try {
        f();
    } catch (...) {
        // Sets the flags directly instead of calling Kill, so no further callback runs on a tween
        // that has just failed.
        c.killed = true;
        c.playing = false;
        Report(c, std::current_exception());
    }
}

// Tells which cores Update must step itself. One with a parent is driven by that parent and would
// otherwise advance twice.
bool IsRoot(const TweenCore& c) {
    return !c.parent && !c.killed;
}

void Step(TweenCore& c) {
    // Tested before playing, so a paused tween also goes when its link dies.
    if (c.LinkDead()) {
        c.killed = true;
        c.playing = false;
        return;
    }
    if (!c.playing) return;
    double dt = 0;
    // In the frame it was made a tween advances by 0, so it first shows its start value instead of
    // skipping part of the way.
    if (c.createdFrame != CurrentFrame())
        dt = c.unscaled ? engine::Time::UnscaledDeltaTime() : engine::Time::DeltaTime();
    // The position includes the delay and stops at both ends: at 0.95 of 1 second, a step of 0.1
    // gives 1, not 1.05. Direction -1 makes it count down.
    double next = std::clamp(c.position + dt * c.direction, 0.0, c.FullDuration());
    c.position = next;
    Guard(c, [&] {
        // False means the tween died while rendering, so nothing more may be done with it here.
        if (!c.Render(next)) return;
        // Without autoKill a finished tween is only paused and stays in the list, ready for
        // Restart or PlayBackwards.
        if (c.direction > 0 && c.complete) {
            if (c.autoKill)
                c.Kill(false);
            else
                c.playing = false;
        } else if (c.direction < 0 && next <= 0) {
            c.playing = false;
            if (c.onRewind) c.onRewind();
        }
    });
}

void Update() {
    auto& m = M();
    // Tweens made during the step (by callbacks) are appended and stepped in the same pass.
    for (size_t i = 0; i < m.roots.size(); ++i) {
        // Callbacks may append to roots and move its storage, hence the index loop and this copy,
        // which also keeps the core alive during its step.
        std::shared_ptr<TweenCore> c = m.roots[i];
        if (IsRoot(*c)) Step(*c);
    }
    // Erasing waits until the pass is over, so the indices above stay valid.
    std::erase_if(m.roots, [](const std::shared_ptr<TweenCore>& c) { return !IsRoot(*c); });
}

template <class T>
T Mix(const T& a, const T& b, float t) {
    return engine::Lerp(a, b, t);
}
template <>
engine::Vec2 Mix(const engine::Vec2& a, const engine::Vec2& b, float t) {
    return {engine::Lerp(a.x, b.x, t), engine::Lerp(a.y, b.y, t)};
}
template <>
int Mix(const int& a, const int& b, float t) {
    // The difference is taken in double, since b - a could overflow an int. The result is rounded:
    // from 0 to 10 at 0.26 gives 2.6, so 3.
    return static_cast<int>(std::lround(a + (static_cast<double>(b) - a) * t));
}

// Interpolates from the value the getter returns at the start to a fixed end value. A negative
// duration counts as 0.
template <class T>
class ValueTween final : public TweenCore {
public:
    ValueTween(std::function<T()> g, std::function<void(T)> s, T end, double d)
        : getter_(std::move(g)), setter_(std::move(s)), to_(end), duration_(std::max(0.0, d)) {}
    double LoopDuration() const override { return duration_; }

protected:
    // Runs once the delay has passed, so changes made to the value before then are respected.
    void Begin() override { from_ = getter_(); }
    void Apply(double loopTime, int, bool reversed) override {
        // With no duration there is nothing to divide by, and the tween goes straight to its end
        // value.
        double u = duration_ > 0 ? loopTime / duration_ : 1.0;
        // Flipped before easing, so the way back retraces the same curve: 0.25 becomes 0.75.
        if (reversed) u = 1 - u;
        setter_(Mix(from_, to_, EaseValue(ease, static_cast<float>(u))));
    }

private:
    std::function<T()> getter_;
    std::function<void(T)> setter_;
    T from_{};
    T to_;
    double duration_;
};

template <class T>
Tween Make(std::function<T()> getter, std::function<void(T)> setter, T end, float duration) {
    EnsureStarted();
    if (!getter || !setter) {
        engine::Log::Warning("Tween: a tween needs a getter and a setter");
        // The empty handle can still be chained, because the setters check for a core.
        return Tween();
    }
    auto core = std::make_shared<ValueTween<T>>(std::move(getter), std::move(setter), end, duration);
    // The defaults are copied into the core, so a later Init changes only tweens made after it.
    const auto& s = M().settings;
    core->ease = s.defaultEase;
    core->autoKill = s.defaultAutoKill;
    core->unscaled = s.defaultUnscaled;
    AddRoot(core);
    return Tween::FromCore(core);
}

}  // namespace

// --- TweenCore ---

double TweenCore::FullDuration() const {
    const double d = LoopDuration();
    // Endless loops of no length would never advance, so such a tween lasts just its delay.
    // Otherwise a delay of 0.5 and 3 loops of 2 seconds make 6.5.
    if (loops < 0) return d <= TWEEN_SLACK ? delay : INFINITE_TIME;
    return delay + d * loops;
}

// Tells whether the tween is still alive after the callback, which may have killed it; Render
// stops on false.
bool TweenCore::Fire(const std::function<void()>& callback) {
    if (killed) return false;
    if (callback) callback();
    return !killed;
}

// Applies the state at a position that includes the delay, then fires the callbacks that became
// due since the last call. It works for jumps in both directions, as completedLoops and complete
// remember what was already announced.
bool TweenCore::Render(double local) {
    if (killed) return false;
    if (LinkDead()) {
        killed = true;
        playing = false;
        return false;
    }
    lastLocal = local;
    if (!started) {
        // Nothing is applied during the delay; the slack absorbs rounding errors in the summed
        // frame times.
        if (local + TWEEN_SLACK < delay) return true;
        started = true;
        // Begin comes before onStart, so the start value is read before that callback can change
        // it.
        Begin();
        if (!Fire(onStart)) return false;
    }
    const double d = LoopDuration();
    const double t = std::max(0.0, local - delay);
    const bool endless = loops < 0;
    bool ended;
    int loopIndex;
    double loopTime;
    // Loops of practically no length end at once, which also keeps d from being a zero divisor
    // below.
    if (d <= TWEEN_SLACK) {
        ended = true;
        loopIndex = endless ? 0 : loops - 1;
        loopTime = d;
    } else if (!endless && t + TWEEN_SLACK >= d * loops) {
        // The end belongs to the last loop: 3 loops of 2 seconds at t = 6 give index 2 and time 2,
        // not index 3 and time 0, so the end value is shown.
        ended = true;
        loopIndex = loops - 1;
        loopTime = d;
    } else {
        ended = false;
        // With loops of 2 seconds and a delay of 1, position 6 gives t = 5, n = 2 and a loop time
        // of 1.
        double n = std::floor((t + TWEEN_SLACK) / d);
        // The cap keeps the conversion within the range of int in a very long endless tween.
        loopIndex = static_cast<int>(std::min(n, 2e9));
        loopTime = std::clamp(t - n * d, 0.0, d);
    }
    const int done = ended ? (endless ? loopIndex + 1 : loops) : loopIndex;
    // Under Yoyo the loops with an odd index, counted from 0, run backwards.
    const bool reversed = loopType == LoopType::Yoyo && loopIndex % 2 == 1;
    Apply(loopTime, loopIndex, reversed);
    if (!Fire(onUpdate)) return false;
    // A long step may pass several loops; onStepComplete is still raised once for each.
    while (completedLoops < done) {
        ++completedLoops;
        if (!Fire(onStepComplete)) return false;
    }
    // Going backwards lowers the count, so loops played again are announced again.
    completedLoops = std::min(completedLoops, done);
    if (!ended) {
        complete = false;
    } else if (!complete) {
        complete = true;
        if (!Fire(onComplete)) return false;
    }
    return true;
}

void TweenCore::Complete() {
    if (killed) return;
    // After 3 finished loops this gives 4, so FullDuration becomes finite and Render can reach the
    // end.
    if (loops < 0) loops = completedLoops + 1;  // an endless tween ends with its running loop
    position = FullDuration();
    direction = 1;
    Render(position);
}

void TweenCore::Kill(bool completeFirst) {
    if (killed) return;
    if (completeFirst && !complete) Complete();
    // Completing runs callbacks that may already have killed the tween; this keeps onKill from
    // running twice.
    if (killed) return;
    // Set before onKill, so a Kill called from inside it returns at once.
    killed = true;
    playing = false;
    if (onKill) onKill();
}

// --- the list of running tweens ---

void EnsureStarted() {
    // A first tween made without Init starts the system with the current settings.
    if (!M().initialized) Tween::Init(M().settings);
}

void AddRoot(std::shared_ptr<TweenCore> core) {
    core->createdFrame = CurrentFrame();
    M().roots.push_back(std::move(core));
}

int CurrentFrame() {
    return engine::Time::FrameCount();
}

}  // namespace detail

using detail::M;
using detail::TweenCore;

// --- Tween ---

void Tween::Init(const TweenSettings& settings) {
    // The static initialiser registers the hooks only once, although Init may run again to change
    // settings or after a reset.
    static bool hooked = [] {
        // The scheduler's LateUpdate segment runs before the tweens in PreRender, so a tween made by a
        // late task shows its start value in the same frame.
        Scheduler::RegisterFrameHooks();
        engine::FrameHooks::Register(engine::FramePhase::PreRender, "ui.Tween", [] { detail::Update(); });
        return true;
    }();
    (void)hooked;
    auto& m = M();
    m.settings = settings;
    m.initialized = true;
}

bool Tween::Initialized() {
    return M().initialized;
}
const TweenSettings& Tween::Settings() {
    return M().settings;
}

Tween Tween::FromCore(std::shared_ptr<detail::TweenCore> core) {
    return Tween(std::move(core));
}

Tween Tween::To(std::function<float()> getter, std::function<void(float)> setter, float end, float duration) {
    return detail::Make<float>(std::move(getter), std::move(setter), end, duration);
}
Tween Tween::To(std::function<engine::Vec2()> getter, std::function<void(engine::Vec2)> setter,
                engine::Vec2 end, float duration) {
    return detail::Make<engine::Vec2>(std::move(getter), std::move(setter), end, duration);
}
Tween Tween::To(std::function<engine::Vec3()> getter, std::function<void(engine::Vec3)> setter,
                engine::Vec3 end, float duration) {
    return detail::Make<engine::Vec3>(std::move(getter), std::move(setter), end, duration);
}
Tween Tween::To(std::function<engine::Color()> getter, std::function<void(engine::Color)> setter,
                engine::Color end, float duration) {
    return detail::Make<engine::Color>(std::move(getter), std::move(setter), end, duration);
}
Tween Tween::ToInt(std::function<int()> getter, std::function<void(int)> setter, int end, float duration) {
    return detail::Make<int>(std::move(getter), std::move(setter), end, duration);
}

namespace {
template <class Pred>
int KillWhere(Pred pred, bool complete) {
    // Copy first: completing a tween may make or kill others.
    auto roots = M().roots;
    int n = 0;
    // Each tween is tested at its turn, so one that an earlier tween's callback killed is not
    // counted.
    for (auto& c : roots)
        if (detail::IsRoot(*c) && pred(*c)) {
            detail::Guard(*c, [&] { c->Kill(complete); });
            c->killed = true;
            ++n;
        }
    return n;
}
}  // namespace

int Tween::KillById(const std::string& id, bool complete) {
    return KillWhere([&id](const TweenCore& c) { return c.id == id; }, complete);
}
int Tween::KillTarget(const void* target, bool complete) {
    // Tweens without a target hold null, so a null argument would otherwise match them all.
    if (!target) return 0;
    return KillWhere([target](const TweenCore& c) { return c.target == target; }, complete);
}
int Tween::KillAll(bool complete) {
    return KillWhere([](const TweenCore&) { return true; }, complete);
}

int Tween::ActiveCount() {
    auto& r = M().roots;
    // Killed tweens stay in the list until the end of the next step and must be filtered out.
    return static_cast<int>(
        std::count_if(r.begin(), r.end(), [](const auto& c) { return detail::IsRoot(*c); }));
}

bool Tween::IsTweening(const std::string& id) {
    auto& r = M().roots;
    return std::any_of(r.begin(), r.end(),
                       [&id](const auto& c) { return detail::IsRoot(*c) && c->id == id; });
}
bool Tween::IsTweeningTarget(const void* target) {
    auto& r = M().roots;
    return target && std::any_of(r.begin(), r.end(), [target](const auto& c) {
               return detail::IsRoot(*c) && c->target == target;
           });
}

// --- settings ---

Tween& Tween::SetEase(Ease ease) {
    if (core_) core_->ease = ease;
    return *this;
}
Tween& Tween::SetDelay(float seconds) {
    if (core_) core_->delay = std::max(0.f, seconds);
    return *this;
}
Tween& Tween::SetLoops(int loops, LoopType type) {
    if (core_) {
        // 0 becomes 1, so the last loop's index, loops - 1, is never negative for a finite tween.
        core_->loops = loops < 0 ? -1 : std::max(1, loops);
        // A nested tween needs an end for its parent to play past, so endless becomes one loop.
        if (core_->parent && core_->loops < 0) core_->loops = 1;
        core_->loopType = type;
    }
    return *this;
}
Tween& Tween::SetUpdate(bool unscaled) {
    if (core_) core_->unscaled = unscaled;
    return *this;
}
Tween& Tween::SetAutoKill(bool autoKill) {
    if (core_) core_->autoKill = autoKill;
    return *this;
}
Tween& Tween::SetId(std::string id) {
    if (core_) core_->id = std::move(id);
    return *this;
}
Tween& Tween::SetTarget(const void* target) {
    if (core_) core_->target = target;
    return *this;
}
Tween& Tween::SetLink(std::function<bool()> alive) {
    if (core_) core_->alive = std::move(alive);
    return *this;
}
bool Tween::TargetSet() const {
    return core_ && core_->target;
}

Tween& Tween::OnStart(std::function<void()> callback) {
    if (core_) core_->onStart = std::move(callback);
    return *this;
}
Tween& Tween::OnUpdate(std::function<void()> callback) {
    if (core_) core_->onUpdate = std::move(callback);
    return *this;
}
Tween& Tween::OnStepComplete(std::function<void()> callback) {
    if (core_) core_->onStepComplete = std::move(callback);
    return *this;
}
Tween& Tween::OnComplete(std::function<void()> callback) {
    if (core_) core_->onComplete = std::move(callback);
    return *this;
}
Tween& Tween::OnKill(std::function<void()> callback) {
    if (core_) core_->onKill = std::move(callback);
    return *this;
}
Tween& Tween::OnRewind(std::function<void()> callback) {
    if (core_) core_->onRewind = std::move(callback);
    return *this;
}

// --- control ---

void Tween::Kill(bool complete) {
    if (!IsActive()) return;
    // This copy keeps the core alive if a callback drops or reassigns this handle.
    auto core = core_;
    detail::Guard(*core, [&] { core->Kill(complete); });
}

void Tween::Complete() {
    if (!IsActive()) return;
    auto core = core_;
    detail::Guard(*core, [&] {
        core->Complete();
        // Only a root with autoKill is killed at its end; a nested tween stays, since its parent
        // drives it.
        if (!core->parent && core->autoKill && core->complete)
            core->Kill(false);
        else
            core->playing = false;
    });
}

void Tween::Pause() {
    if (IsActive()) core_->playing = false;
}
void Tween::Play() {
    if (IsActive()) core_->playing = true;
}
void Tween::PlayForward() {
    if (!IsActive()) return;
    core_->direction = 1;
    core_->playing = true;
}
// Turns round at the current position. At position 0 the next step stops it and calls onRewind.
void Tween::PlayBackwards() {
    if (!IsActive()) return;
    core_->direction = -1;
    core_->playing = true;
}

namespace {
// Clears the counts before rendering, so the loop and completion callbacks can fire again. The
// started flag stays set, so the start value is not read anew and onStart does not repeat. A tween
// that has not started is not rendered, which would begin it early when it has no delay.
void ToStart(TweenCore& c) {
    c.position = 0;
    c.completedLoops = 0;
    c.complete = false;
    if (c.started) detail::Guard(c, [&] { c.Render(0); });
}
}  // namespace

void Tween::Restart() {
    if (!IsActive()) return;
    auto core = core_;
    ToStart(*core);
    core->direction = 1;
    // A callback run by ToStart may have killed the tween, and a dead one must not be marked as
    // playing.
    core->playing = !core->killed;
}
void Tween::Rewind() {
    if (!IsActive()) return;
    auto core = core_;
    ToStart(*core);
    core->playing = false;
}

// --- state ---

bool Tween::IsActive() const {
    return core_ && !core_->killed;
}
bool Tween::IsPlaying() const {
    return IsActive() && core_->playing;
}
bool Tween::IsComplete() const {
    return core_ && core_->complete;
}

// Leaves out the delay, unlike FullDuration.
float Tween::Duration(bool includeLoops) const {
    if (!core_) return 0;
    double d = core_->LoopDuration();
    if (!includeLoops) return static_cast<float>(d);
    if (core_->loops < 0) return d <= detail::TWEEN_SLACK ? 0.f : static_cast<float>(detail::INFINITE_TIME);
    return static_cast<float>(d * core_->loops);
}

float Tween::Elapsed(bool includeLoops) const {
    if (!core_) return 0;
    double t = std::max(0.0, core_->lastLocal - core_->delay);
    // Takes off the finished loops: 5 seconds in, with two loops of 2 seconds done, 1 is left.
    if (!includeLoops) t = std::max(0.0, t - core_->completedLoops * core_->LoopDuration());
    return static_cast<float>(t);
}

float Tween::Delay() const {
    return core_ ? core_->delay : 0.f;
}

const std::string& Tween::Id() const {
    // Static, so the returned reference stays valid for an empty handle.
    static const std::string empty;
    return core_ ? core_->id : empty;
}

}  // namespace ui
