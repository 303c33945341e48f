#pragma once
// A clipping viewport over a content object (its child) that the finger drags, vertically, horizontally
// or both.
//
// Content position: the content object's local position (x, y), in the viewport's units. Its bounds are
// the content widget's rect, or, when the content has no widget or a zero-sized one, the union of its
// active children's rects; a recycled list gives its own (SetBoundsProvider). A vertical content
// scrolls from its top at the viewport's top (start) to its bottom at the viewport's bottom (end); a
// horizontal one from left to right. Content smaller than the viewport rests at the start.
//
// Motion, each LateUpdate on unscaled time:
//   drag     the content follows the finger from where the drag began (past the drag threshold); past a
//            bound it moves less and less (rubber band) when the movement is Elastic, stops at the bound
//            when Clamped, and goes anywhere when Unrestricted.
//   inertia  after the finger lifts, the content keeps the drag's velocity, which decays by the
//            deceleration rate per second (0.135: to 13.5 % in one second) and stops below 1 unit/s.
//   elastic  a content past a bound springs back, critically damped with Elasticity() as its smooth time
//            (0.1 s settles in about 0.4 s), resting on the bound once within half a unit.
//   spring   SpringTo moves the content toward a target position (clamped to the bounds unless
//            Unrestricted) by the fraction 1 - e^(-strength * dt) per frame, ending on the target once it
//            is within half a unit; a drag stops it.
// Normalised position: 0 at the start, 1 at the end, per axis (0 when the content fits the viewport).
// A scroll bar (a ProgressBar used as one) shows it, with a thumb as long as the visible fraction.
#include <functional>

#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Delegate.h"
#include "platform/ui/Panel.h"

namespace ui {

class ProgressBar;

class ScrollView : public Panel {
public:
    enum class Direction { Vertical, Horizontal, Both };
    enum class Movement { Elastic, Clamped, Unrestricted };

    Delegate<engine::Vec2> onScroll;  // the content position, each time it changes
    Delegate<> onDragBegin, onDragEnd;
    Delegate<> onStopped;  // the content came to rest after moving by itself (inertia, elastic, spring)
    Delegate<> onSpringFinished;

    ScrollView();

    engine::GameObject* Content() const;
    void SetContent(engine::GameObject* content);
    Direction GetDirection() const { return direction_; }
    void SetDirection(Direction d) { direction_ = d; }
    Movement GetMovement() const { return movement_; }
    void SetMovement(Movement m) { movement_ = m; }
    float Elasticity() const { return elasticity_; }
    void SetElasticity(float seconds) { elasticity_ = seconds; }
    bool Inertia() const { return inertia_; }
    void SetInertia(bool on) { inertia_ = on; }
    float DecelerationRate() const { return deceleration_; }
    void SetDecelerationRate(float rate) { deceleration_ = rate; }
    // Units the content moves per wheel notch.
    void SetScrollSensitivity(float units) { sensitivity_ = units; }
    void SetScrollBar(ProgressBar* bar);
    ProgressBar* ScrollBar() const { return scrollBar_.Get(); }

    engine::Vec2 ContentPosition() const;
    void SetContentPosition(engine::Vec2 position);
    void ScrollBy(engine::Vec2 delta) { SetContentPosition(ContentPosition() + delta); }
    // The nearest position at which the content is within its bounds.
    engine::Vec2 ClampToBounds(engine::Vec2 position) const;

    engine::Vec2 NormalizedPosition() const;
    void SetNormalizedPosition(engine::Vec2 n);

    void SpringTo(engine::Vec2 target, float strength = 8, std::function<void()> onFinished = {});
    bool IsSpringing() const { return springing_; }
    engine::Vec2 SpringTarget() const { return springTarget_; }
    void StopMovement();
    engine::Vec2 Velocity() const { return velocity_; }
    bool IsDragging() const { return dragging_; }

    // The content's bounds in the viewport's own space.
    engine::Rect ContentBounds() const;
    // Content bounds in the content's own space, asked each time they are needed.
    void SetBoundsProvider(std::function<engine::Rect()> provider) { bounds_ = std::move(provider); }

    bool WantsDrag() const override;
    void OnBeginDrag(const PointerEvent& e) override;
    void OnDrag(const PointerEvent& e) override;
    void OnEndDrag(const PointerEvent& e) override;
    bool WantsScroll() const override { return Content() != nullptr; }
    void OnScroll(engine::Vec2 wheel) override;

protected:
    void LateUpdate() override;
    void OnDisable() override;

private:
    bool Horizontal() const { return direction_ != Direction::Vertical; }
    bool Vertical() const { return direction_ != Direction::Horizontal; }
    engine::Vec2 Offset(const engine::Rect& bounds, const engine::Rect& view) const;
    void UpdateScrollBar();

    engine::Ref<engine::GameObject> content_;
    bool contentSet_ = false;
    Direction direction_ = Direction::Vertical;
    Movement movement_ = Movement::Elastic;
    float elasticity_ = 0.1f;
    bool inertia_ = true;
    float deceleration_ = 0.135f;
    float sensitivity_ = 60;
    engine::Ref<ProgressBar> scrollBar_;
    std::function<engine::Rect()> bounds_;

    bool dragging_ = false;
    engine::Vec2 dragStartPointer_, dragStartContent_;
    engine::Vec2 velocity_;
    engine::Vec2 previous_;
    bool hasPrevious_ = false;
    bool moving_ = false;
    bool springing_ = false;
    engine::Vec2 springTarget_;
    float springStrength_ = 8;
    std::function<void()> springDone_;
};

}  // namespace ui
