/*
 * Moves a content object under a clipping viewport and reports where it is. Pointer drags, the
 * wheel, springs and the per-frame motion all end in SetContentPosition, which drops the locked
 * axis, moves the object, refreshes the scroll bar and fires onScroll. Offset is the shared rule
 * for bounds: it gives the correction that brings given bounds back into the view, and clamping,
 * rubber banding and elastic return are built on it. LateUpdate runs either the spring or the
 * inertia and elastic motion, and neither during a drag; it then samples the drag's velocity for
 * use after release.
 */
#include "platform/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/ui/ProgressBar.h"

namespace ui {

using engine::Rect;
using engine::Vec2;

namespace {

// Critically damped approach of `target` taking about `smoothTime` seconds; `velocity` carries over.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    // The floor keeps omega finite when the smooth time is zero or negative.
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2 / smoothTime;
    const float x = omega * dt;
    const float decay = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * decay;
    float out = target + (change + temp) * decay;
    if ((target - current > 0) == (out > target)) {  // passed the target: stop on it
        out = target;
        velocity = 0;
    }
    return out;
}

// How far a content pulled `over` past its bound moves: less and less, never more than the view's size.
float RubberDelta(float over, float viewSize) {
    if (viewSize <= 0) return over;
    // The factor k grows from 0 toward 1 as the pull grows. For a pull of 100 in a view of 200, k
    // = 1 - 1/1.275 = 0.216, so the content moves about 43. The sign is put back afterwards
    // because k is computed from the absolute pull.
    const float k = 1 - 1 / (std::abs(over) * 0.55f / viewSize + 1);
    return k * viewSize * (over < 0 ? -1.f : 1.f);
}

Rect Shifted(const Rect& r, Vec2 d) {
    return {r.x + d.x, r.y + d.y, r.w, r.h};
}

Rect Union(const Rect& a, const Rect& b) {
    const float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const float x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

ScrollView::ScrollView() {
    SetClipping(true);
    SetRaycastTarget(true);  // empty parts of the view take drags too
}

engine::GameObject* ScrollView::Content() const {
    // Once SetContent was called its choice stands, even a null one; the first child serves only
    // until then.
    if (contentSet_) return content_.Get();
    const auto& children = GetGameObject().Children();
    return children.empty() ? nullptr : children.front();
}

void ScrollView::SetContent(engine::GameObject* content) {
    content_ = engine::Ref<engine::GameObject>(content);
    contentSet_ = true;
    // Without this the next velocity sample would take the distance between the old and new
    // content as a drag movement.
    hasPrevious_ = false;
    velocity_ = {};
}

void ScrollView::SetScrollBar(ProgressBar* bar) {
    scrollBar_ = engine::Ref<ProgressBar>(bar);
    UpdateScrollBar();
}

Vec2 ScrollView::ContentPosition() const {
    const engine::GameObject* c = Content();
    if (!c) return {};
    const auto p = c->LocalPosition();
    return {p.x, p.y};
}

void ScrollView::SetContentPosition(Vec2 position) {
    engine::GameObject* c = Content();
    if (!c) return;
    const auto p = c->LocalPosition();
    if (!Horizontal()) position.x = p.x;
    if (!Vertical()) position.y = p.y;
    // Exact comparison after the locked axis is restored, so a move along that axis alone fires no
    // onScroll.
    if (position.x == p.x && position.y == p.y) return;
    c->SetLocalPosition({position.x, position.y, p.z});
    UpdateScrollBar();
    onScroll.Invoke(position);
}

Rect ScrollView::ContentBounds() const {
    const engine::GameObject* c = Content();
    if (!c) return {};
    // The content's frame relative to the viewport's own space.
    Frame view;
    // Only the rect is filled in, so the canvas space of the frame calls below is the viewport's
    // own space.
    view.rect = LocalRect();
    const Widget* cw = Widget::Of(*c);
    const Frame f = Widget::ChildFrame(view, *c, cw);
    Rect local;
    if (bounds_) {
        local = bounds_();
    } else if (cw && (f.rect.w > 0 || f.rect.h > 0)) {
        local = f.rect;
    } else {
        bool any = false;
        for (const engine::GameObject* child : c->Children()) {
            if (!child->ActiveSelf()) continue;
            const Frame cf = Widget::ChildFrame(f, *child);
            // Back into the content's space.
            const Rect r = cf.CanvasRect();
            const Vec2 a = f.FromCanvas({r.x, r.y}), b = f.FromCanvas({r.x + r.w, r.y + r.h});
            // A flipped scale can swap the two corners, so the minimum and absolute difference
            // keep the size from going negative.
            const Rect cr{std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
            local = any ? Union(local, cr) : cr;
            any = true;
        }
        if (!any) local = {};
    }
    return f.ToCanvas(local);
}

// Returns what must be added to bounds b to make them legal in view v, or zero on an axis that is
// fine or locked. The edge at the start is tested first, so content smaller than the view is
// aligned to it instead of floating between both edges.
Vec2 ScrollView::Offset(const Rect& b, const Rect& v) const {
    Vec2 off{0, 0};
    if (movement_ == Movement::Unrestricted) return off;
    if (Horizontal()) {
        if (b.w <= v.w || b.x > v.x)
            off.x = v.x - b.x;
        else if (b.x + b.w < v.x + v.w)
            off.x = v.x + v.w - (b.x + b.w);
    }
    if (Vertical()) {
        // Y grows upward, so the start is the top edge, y + h. For a view from 0 to 100 and
        // content from 20 to 320, the top is fine but the bottom has risen too far, giving -20.
        const float bt = b.y + b.h, vt = v.y + v.h;
        if (b.h <= v.h || bt < vt)
            off.y = vt - bt;
        else if (b.y > v.y)
            off.y = v.y - b.y;
    }
    return off;
}

Vec2 ScrollView::ClampToBounds(Vec2 position) const {
    if (movement_ == Movement::Unrestricted || !Content()) return position;
    const Vec2 now = ContentPosition();
    // Bounds are measured at the current position, then shifted as if the content were already at
    // the requested one; nothing is moved here.
    const Rect b = Shifted(ContentBounds(), position - now);
    return position + Offset(b, LocalRect());
}

Vec2 ScrollView::NormalizedPosition() const {
    const Rect b = ContentBounds(), v = LocalRect();
    Vec2 n{0, 0};
    if (b.w > v.w) n.x = (v.x - b.x) / (b.w - v.w);
    // Content 300 high in a view of 100 has 200 to travel; with its top 50 above the view's top
    // the result is 0.25. Values outside 0 to 1 occur while the content is past a bound.
    if (b.h > v.h) n.y = ((b.y + b.h) - (v.y + v.h)) / (b.h - v.h);
    return n;
}

void ScrollView::SetNormalizedPosition(Vec2 n) {
    const Rect b = ContentBounds(), v = LocalRect();
    Vec2 pos = ContentPosition();
    // The inverse of NormalizedPosition: the wanted edge position minus the present one is added
    // to the content position. An axis on which the content fits is left alone, which also matches
    // the guard against dividing by zero there. The result is not clamped.
    if (b.w > v.w) pos.x += v.x - n.x * (b.w - v.w) - b.x;
    if (b.h > v.h) pos.y += (v.y + v.h) + n.y * (b.h - v.h) - (b.y + b.h);
    StopMovement();
    SetContentPosition(pos);
}

void ScrollView::SpringTo(Vec2 target, float strength, std::function<void()> onFinished) {
    // The target is clamped once, here, so later changes of the content's size don't alter it. A
    // callback still waiting from an earlier spring is replaced without being called.
    springTarget_ = ClampToBounds(target);
    const Vec2 now = ContentPosition();
    if (!Horizontal()) springTarget_.x = now.x;
    if (!Vertical()) springTarget_.y = now.y;
    springStrength_ = strength > 0 ? strength : 8;
    springDone_ = std::move(onFinished);
    springing_ = true;
    velocity_ = {};
}

void ScrollView::StopMovement() {
    velocity_ = {};
    springing_ = false;
    springDone_ = nullptr;
}

bool ScrollView::WantsDrag() const {
    return Content() != nullptr;
}

void ScrollView::OnBeginDrag(const PointerEvent& e) {
    if (!Content()) return;
    dragging_ = true;
    springing_ = false;
    springDone_ = nullptr;
    velocity_ = {};
    // Each OnDrag works from this fixed pair instead of adding up steps, so the rubber band's
    // damping is not applied again to an already damped position.
    dragStartPointer_ = ScreenToLocal(e.position);
    dragStartContent_ = ContentPosition();
    onDragBegin.Invoke();
}

void ScrollView::OnDrag(const PointerEvent& e) {
    if (!dragging_ || !Content()) return;
    const Vec2 pointer = ScreenToLocal(e.position);
    Vec2 pos = dragStartContent_ + (pointer - dragStartPointer_);
    const Vec2 now = ContentPosition();
    if (!Horizontal()) pos.x = now.x;
    if (!Vertical()) pos.y = now.y;
    const Rect v = LocalRect();
    const Vec2 off = Offset(Shifted(ContentBounds(), pos - now), v);
    // Now pos is exactly on the bound. The offset points back inside, so subtracting its damped
    // length below puts the content that far outside again; a Clamped view just stays here.
    pos = pos + off;
    if (movement_ == Movement::Elastic) {
        if (off.x != 0) pos.x -= RubberDelta(off.x, v.w);
        if (off.y != 0) pos.y -= RubberDelta(off.y, v.h);
    }
    SetContentPosition(pos);
}

void ScrollView::OnEndDrag(const PointerEvent&) {
    if (!dragging_) return;
    dragging_ = false;
    onDragEnd.Invoke();
}

void ScrollView::OnScroll(Vec2 wheel) {
    StopMovement();
    Vec2 pos = ContentPosition();
    // A positive wheel y lowers the content, toward the start. A purely horizontal view uses the
    // vertical wheel when there is no sideways movement, with the sign turned so the same wheel
    // motion also leads toward the start.
    if (Vertical()) pos.y -= wheel.y * sensitivity_;
    if (Horizontal())
        pos.x += (direction_ == Direction::Horizontal && wheel.x == 0 ? -wheel.y : wheel.x) * sensitivity_;
    SetContentPosition(ClampToBounds(pos));
}

void ScrollView::OnDisable() {
    dragging_ = false;
    hasPrevious_ = false;
    velocity_ = {};
}

void ScrollView::LateUpdate() {
    if (!Content()) return;
    const float dt = engine::Time::UnscaledDeltaTime();
    const Vec2 start = ContentPosition();
    if (dt > 0) {
        if (springing_ && !dragging_) {
            // Exponential form makes the progress independent of frame rate: strength 8 at dt 1/60
            // covers about 12.5 % of the remaining distance, and two half frames cover the same as
            // one whole.
            const float k = 1 - std::exp(-springStrength_ * dt);
            Vec2 pos = start + (springTarget_ - start) * k;
            if (std::abs(springTarget_.x - pos.x) < 0.5f && std::abs(springTarget_.y - pos.y) < 0.5f) {
                pos = springTarget_;
                springing_ = false;
            }
            SetContentPosition(pos);
            if (!springing_) {
                // The callback is moved out and the member cleared before the call, so a callback
                // that starts another spring doesn't have its new callback wiped.
                auto done = std::move(springDone_);
                springDone_ = nullptr;
                if (done) done();
                onSpringFinished.Invoke();
            }
        } else if (!dragging_) {
            const Rect v = LocalRect();
            const Vec2 off = Offset(ContentBounds(), v);
            if (off.x != 0 || off.y != 0 || velocity_.x != 0 || velocity_.y != 0) {
                Vec2 pos = start;
                float* p[2] = {&pos.x, &pos.y};
                float* vel[2] = {&velocity_.x, &velocity_.y};
                const float o[2] = {off.x, off.y};
                const bool axis[2] = {Horizontal(), Vertical()};
                for (int i = 0; i < 2; ++i) {
                    if (!axis[i]) {
                        *vel[i] = 0;
                        continue;
                    }
                    // The speed is carried into the damping, so content thrown past its bound
                    // slows and returns smoothly instead of turning at once.
                    if (movement_ == Movement::Elastic && o[i] != 0) {
                        const float bound = *p[i] + o[i];
                        float speed = *vel[i];
                        *p[i] = SmoothDamp(*p[i], bound, speed, elasticity_, dt);
                        if (std::abs(bound - *p[i]) < 0.5f) {  // within half a unit: rest on the bound
                            *p[i] = bound;
                            speed = 0;
                        }
                        *vel[i] = speed;
                    } else if (inertia_) {
                        *vel[i] *= std::pow(deceleration_, dt);
                        // The decay above leaves about 96.7 % of the speed per frame at 60 frames
                        // a second with the default rate. It never reaches zero by itself, so this
                        // cut-off ends the motion.
                        if (std::abs(*vel[i]) < 1) *vel[i] = 0;
                        *p[i] += *vel[i] * dt;
                    } else {
                        *vel[i] = 0;
                    }
                }
                if (movement_ == Movement::Clamped) pos = ClampToBounds(pos);
                SetContentPosition(pos);
            }
        }
        const Vec2 now = ContentPosition();
        // OnDrag moves the content between LateUpdates, so the comparison is with the position
        // saved at the end of the previous one.
        if (dragging_ && inertia_ && hasPrevious_) {
            const Vec2 v = (now - previous_) * (1 / dt);
            // Blends in about a sixth of the new sample at 60 frames a second, which evens out
            // jittery input; from 0.1 s per frame the sample replaces the old velocity entirely.
            velocity_ = velocity_ + (v - velocity_) * std::min(1.f, dt * 10);
        }
        // Covers only movement made within this call, so dragging doesn't count. onStopped then
        // fires on the first still frame after such movement.
        const bool moved = now.x != start.x || now.y != start.y;
        if (moved && !dragging_) {
            moving_ = true;
        } else if (!moved && moving_ && !dragging_ && !springing_) {
            moving_ = false;
            onStopped.Invoke();
        }
        if (dragging_) moving_ = false;
    }
    previous_ = ContentPosition();
    hasPrevious_ = true;
    UpdateScrollBar();
}

void ScrollView::UpdateScrollBar() {
    ProgressBar* bar = scrollBar_.Get();
    if (!bar || !Content()) return;
    const Rect b = ContentBounds(), v = LocalRect();
    // A view scrolling both ways shows its vertical axis on the bar.
    const bool vertical = Vertical();
    const float view = vertical ? v.h : v.w, content = vertical ? b.h : b.w;
    bar->SetThumbSize(content > 0 ? std::min(1.f, view / content) : 1.f);
    const Vec2 n = NormalizedPosition();
    // Elastic overshoot gives values outside 0 to 1, hence the clamp.
    bar->SetValue(engine::Clamp01(vertical ? n.y : n.x));
}

}  // namespace ui
