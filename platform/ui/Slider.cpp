/*
 * Turns a finger's screen point into a value along the bar's direction and keeps the handle at
 * that value. Press and drag both go through ValueAt to SetValue and then place the handle.
 * LateUpdate places it again, so a value set by other code moves it too.
 */
#include "platform/ui/Slider.h"

#include <cmath>

namespace ui {

void Slider::SetHandle(Widget* handle) {
    handle_ = engine::Ref<Widget>(handle);
    PlaceHandle();
}

float Slider::ValueAt(engine::Vec2 screen) const {
    const engine::Vec2 p = ScreenToLocal(screen);
    const engine::Rect r = LocalRect();
    float v = 0;
    switch (GetDirection()) {
        case Direction::LeftToRight:
            v = r.w > 0 ? (p.x - r.x) / r.w : 0;
            break;
        case Direction::RightToLeft:
            v = r.w > 0 ? 1 - (p.x - r.x) / r.w : 0;
            break;
        case Direction::BottomToTop:
            v = r.h > 0 ? (p.y - r.y) / r.h : 0;
            break;
        case Direction::TopToBottom:
            v = r.h > 0 ? 1 - (p.y - r.y) / r.h : 0;
            break;
    }
    v = engine::Clamp01(v);
    // Rounds to the nearest of steps_ evenly spaced values, both ends included: with 5 steps, 0.4
    // * 4 = 1.6 rounds to 2 and gives 0.5. The test for more than one step also keeps the divisor
    // above zero.
    if (steps_ > 1) v = std::round(v * float(steps_ - 1)) / float(steps_ - 1);
    return v;
}

void Slider::OnPointerDown(const PointerEvent& e) {
    if (!interactable_) return;
    SetValue(ValueAt(e.position));
    PlaceHandle();
}

void Slider::OnDrag(const PointerEvent& e) {
    if (!interactable_) return;
    SetValue(ValueAt(e.position));
    PlaceHandle();
}

void Slider::LateUpdate() {
    PlaceHandle();
}

void Slider::PlaceHandle() {
    Widget* h = handle_.Get();
    if (!h) return;
    const float v = Value();
    engine::Vec2 a{0.5f, 0.5f};
    switch (GetDirection()) {
        case Direction::LeftToRight:
            a = {v, 0.5f};
            break;
        case Direction::RightToLeft:
            a = {1 - v, 0.5f};
            break;
        case Direction::BottomToTop:
            a = {0.5f, v};
            break;
        case Direction::TopToBottom:
            a = {0.5f, 1 - v};
            break;
    }
    h->SetAnchor(a);
    h->SetAnchoredPosition({0, 0});
}

}  // namespace ui
