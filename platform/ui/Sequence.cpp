/*
 * Plays tweens and callbacks along a shared timeline, itself a tween that can be nested in another
 * sequence. The Sequence methods fill the timeline and leave it unchanged once playback has
 * started. On each Apply the core turns loop time into an eased play head position, runs out any
 * loops passed since the last call, and lets MoveTo render the child tweens and fire the callbacks
 * the head crosses.
 */
#include "platform/ui/Sequence.h"

#include <algorithm>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/ui/TweenCore.h"

namespace ui {
namespace detail {
namespace {

class SequenceCore final : public TweenCore {
public:
    struct Item {
        double start;
        std::shared_ptr<TweenCore> tween;  // or a callback
        std::function<void()> callback;
        size_t order;
    };

    std::vector<Item> items;
    double duration = 0;
    double lastStart = 0;

    double LoopDuration() const override { return duration; }

    void Add(double at, std::shared_ptr<TweenCore> tween, std::function<void()> callback) {
        // Read before the tween is moved into the item, after which the pointer is empty.
        double end = at + (tween ? tween->FullDuration() : 0);
        items.push_back(Item{at, std::move(tween), std::move(callback), items.size()});
        duration = std::max(duration, end);
        sorted_ = false;
    }

    // Moves every item by the same amount, so their order holds and no new sort is needed.
    // lastStart moves too, so a later Join still lines up with its tween.
    void Shift(double by) {
        for (auto& it : items) it.start += by;
        duration += by;
        lastStart += by;
    }

protected:
    void Apply(double loopTime, int loopIndex, bool reversed) override {
        Sort();
        double u = duration > 0 ? loopTime / duration : 1.0;
        // Reversing before the ease makes the way back follow the same curve: at 1 s of a reversed
        // 4 s loop, u is 0.75 and a linear head stands at 3 s.
        if (reversed) u = 1 - u;
        const double target = duration * EaseValue(ease, static_cast<float>(u));
        if (lastLoop_ < 0) lastLoop_ = loopIndex;
        // Each loop passed is run out to its edge first; a restarting loop then jumps back.
        while (lastLoop_ != loopIndex) {
            const bool forward = loopIndex > lastLoop_;
            const bool wasReversed = loopType == LoopType::Yoyo && lastLoop_ % 2 == 1;
            // A loop ends at duration when played forward and at 0 when it was a reversed Yoyo
            // loop; stepping back through loops swaps the two. Without this run-out a long frame
            // would skip the items near the edge.
            MoveTo(forward != wasReversed ? duration : 0, true);
            if (killed) return;
            lastLoop_ += forward ? 1 : -1;
            if (loopType == LoopType::Restart) {
                // Callbacks are off because this is a jump, not playback. Going back visits items
                // in reverse order, so where several tweens drive one value, the earliest one's
                // start value is written last and stays.
                MoveTo(forward ? 0 : duration, false);
                if (killed) return;
                if (forward) head_ = -1;  // callbacks at time 0 run again
            }
        }
        MoveTo(target, true);
    }

private:
    void Sort() {
        if (sorted_) return;
        std::stable_sort(items.begin(), items.end(),
                         [](const Item& a, const Item& b) { return a.start < b.start; });
        sorted_ = true;
    }

    // Moves the play head. Only items whose span the move crosses are touched, in timeline order (reverse
    // order going back), so an item not reached yet never overwrites the value an earlier one set.
    void MoveTo(double to, bool callbacks) {
        const double from = head_;
        if (to == from) return;
        const bool forward = to > from;
        auto visit = [&](Item& it) {
            if (it.tween) {
                TweenCore& c = *it.tween;
                if (c.killed) return;
                const double end = it.start + c.FullDuration();
                const bool crossed =
                    forward ? (to >= it.start && from < end) : (to <= end && from > it.start);
                // The clamp lets a large step finish a tween: for one spanning 1 to 3 s, a move
                // from 0.5 to 5 renders it at 2, its end. A tween that ended at or before the old
                // head is not rendered again and can't overwrite later ones.
                if (crossed) c.Render(std::clamp(to - it.start, 0.0, c.FullDuration()));
            } else if (callbacks && forward && from + TWEEN_SLACK < it.start &&
                       it.start <= to + TWEEN_SLACK) {
                if (it.callback) it.callback();
            }
        };
        if (forward) {
            // A callback may kill the sequence, so the flag is checked before each item.
            for (size_t i = 0; i < items.size() && !killed; ++i) visit(items[i]);
        } else {
            for (size_t i = items.size(); i-- > 0 && !killed;) visit(items[i]);
        }
        head_ = to;
    }

    double head_ = -1;  // below 0: before the start, so callbacks at time 0 are still to run
    int lastLoop_ = -1;
    bool sorted_ = true;
};

// Unchecked cast: c must be a SequenceCore, such as the one Create makes.
SequenceCore& AsSequence(TweenCore& c) {
    return static_cast<SequenceCore&>(c);
}

}  // namespace
}  // namespace detail

Sequence Sequence::Create() {
    detail::EnsureStarted();
    auto core = std::make_shared<detail::SequenceCore>();
    const auto& s = Tween::Settings();
    core->ease = Ease::Linear;
    core->autoKill = s.defaultAutoKill;
    core->unscaled = s.defaultUnscaled;
    detail::AddRoot(core);
    return Sequence(core);
}

bool Sequence::Add(double at, const Tween& tween, const char* what) {
    if (!IsActive()) return false;
    if (core_->started) {
        engine::Log::Warning(std::string("Sequence: ") + what + " after the sequence started is ignored");
        return false;
    }
    if (!tween.core_) return true;  // an empty handle adds nothing
    auto child = tween.core_;
    std::string why;
    if (child->killed)
        why = "it was killed";
    else if (child->parent)
        why = "it is already in a sequence";
    else if (child->started || child->lastLocal > 0)
        why = "it has started";
    // Climbs from this sequence through its parents; finding the child there would close a ring,
    // in which durations and rendering would never end.
    for (auto* p = core_.get(); p && why.empty(); p = p->parent)
        if (p == child.get()) why = "a sequence cannot hold itself";
    if (!why.empty()) {
        engine::Log::Warning(std::string("Sequence: ") + what + " ignored: " + why);
        return false;
    }
    // Must come before the core's Add, which uses the child's full duration to place the end of
    // the timeline.
    if (child->loops < 0) {
        engine::Log::Warning("Sequence: an endless tween plays one loop in a sequence");
        child->loops = 1;
    }
    // Marks the child as taken, so adding it a second time is refused above.
    child->parent = core_.get();
    auto& seq = detail::AsSequence(*core_);
    seq.Add(at, child, nullptr);
    // Set for tweens only, so a Join after a callback or an interval still starts with the last
    // tween added.
    seq.lastStart = at;
    return true;
}

// After a 2 s tween and a 1 s interval, the next tween starts at 3, and a Join following it starts
// at 3 as well.
Sequence& Sequence::Append(const Tween& tween) {
    if (IsActive()) Add(detail::AsSequence(*core_).duration, tween, "Append");
    return *this;
}

Sequence& Sequence::Join(const Tween& tween) {
    if (IsActive()) Add(detail::AsSequence(*core_).lastStart, tween, "Join");
    return *this;
}

Sequence& Sequence::Insert(float at, const Tween& tween) {
    if (IsActive()) Add(std::max(0.f, at), tween, "Insert");
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    if (IsActive() && !core_->started) {
        auto& seq = detail::AsSequence(*core_);
        // No item is stored; the longer duration alone delays what is appended next, or holds the
        // end of the loop when nothing follows.
        seq.duration += std::max(0.f, seconds);
    }
    return *this;
}

Sequence& Sequence::PrependInterval(float seconds) {
    if (IsActive() && !core_->started) detail::AsSequence(*core_).Shift(std::max(0.f, seconds));
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
    if (IsActive() && !core_->started) {
        auto& seq = detail::AsSequence(*core_);
        // Takes no time on the timeline, so a tween appended next starts at the same moment.
        seq.Add(seq.duration, nullptr, std::move(callback));
    }
    return *this;
}

Sequence& Sequence::InsertCallback(float at, std::function<void()> callback) {
    if (IsActive() && !core_->started)
        detail::AsSequence(*core_).Add(std::max(0.f, at), nullptr, std::move(callback));
    return *this;
}

}  // namespace ui
