/*
 * Works out where widgets sit by walking up to the nearest canvas or the root and building a Frame
 * for each object on the way down again. Frames are not cached: setters only change anchors, size
 * delta, pivot or local position, and the next query sees the result at the cost of another walk.
 * Rects, screen conversions, hits and drags build on FrameOf, while PlaceInParent and SetSize
 * solve the same layout formula backwards. Alpha and clipping are likewise gathered from the
 * ancestors on demand.
 */
#include "platform/ui/Widget.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/ui/Canvas.h"

namespace ui {

using engine::GameObject;
using engine::Rect;
using engine::Vec2;

namespace {

// Turns a rect with negative sides into the same area with positive ones: x 10, w -4 becomes x 6,
// w 4. Negative scales produce such rects.
Rect Normalized(float x, float y, float w, float h) {
    if (w < 0) x += w, w = -w;
    if (h < 0) y += h, h = -h;
    return {x, y, w, h};
}

Rect Union(const Rect& a, const Rect& b) {
    const float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const float x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

Vec2 Widget::Frame::FromCanvas(Vec2 p) const {
    // An axis scaled to 0 has no inverse, so it answers 0 instead of dividing by zero.
    return {scale.x != 0 ? (p.x - origin.x) / scale.x : 0.f, scale.y != 0 ? (p.y - origin.y) / scale.y : 0.f};
}

Rect Widget::Frame::ToCanvas(const Rect& r) const {
    return Normalized(origin.x + r.x * scale.x, origin.y + r.y * scale.y, r.w * scale.x, r.h * scale.y);
}

Widget::Widget() = default;
Widget::~Widget() = default;

Widget* Widget::Of(const GameObject& object) {
    for (auto& c : object.Components())
        if (!c->IsPendingDestroy())
            if (auto* w = dynamic_cast<Widget*>(c.get())) return w;
    return nullptr;
}

Widget::Frame Widget::ChildFrame(const Frame& parent, const GameObject& child) {
    return ChildFrame(parent, child, Of(child));
}

Widget::Frame Widget::ChildFrame(const Frame& parent, const GameObject& child, const Widget* w) {
    const engine::Vec3 lp = child.LocalPosition();
    const engine::Vec3 ls = child.LocalScale();
    Frame f;
    f.scale = {parent.scale.x * ls.x, parent.scale.y * ls.y};
    if (!w) {
        // The local position is in the parent's units, so the parent's scale applies to it and not
        // the child's own. The rect is passed on unchanged for the children's anchors to resolve
        // against.
        f.origin = parent.ToCanvas(Vec2{lp.x, lp.y});
        f.rect = parent.rect;
        return f;
    }
    const Rect& p = parent.rect;
    // Example in x: parent rect from -100, 200 wide, anchors 0 and 1, size delta -20, pivot 0.5,
    // local position 0. The anchors fall at -100 and 100, the size is 180, the pivot lands at 0
    // and the rect starts at -90.
    const Vec2 amin{p.x + w->anchorMin_.x * p.w, p.y + w->anchorMin_.y * p.h};
    const Vec2 amax{p.x + w->anchorMax_.x * p.w, p.y + w->anchorMax_.y * p.h};
    const Vec2 size{amax.x - amin.x + w->sizeDelta_.x, amax.y - amin.y + w->sizeDelta_.y};
    const Vec2 pivotPos{amin.x + (amax.x - amin.x) * w->pivot_.x + lp.x,
                        amin.y + (amax.y - amin.y) * w->pivot_.y + lp.y};
    f.origin = parent.ToCanvas(pivotPos);
    f.rect = {-w->pivot_.x * size.x, -w->pivot_.y * size.y, size.x, size.y};
    return f;
}

Widget::Frame Widget::FrameOf(const GameObject& object) {
    const Widget* w = Of(object);
    // A canvas supplies its own root frame, which ends the recursion; whatever lies above it has
    // no influence.
    if (auto* canvas = dynamic_cast<const Canvas*>(w)) return canvas->RootFrame();
    if (!object.Parent()) {
        // Not under a canvas: a root of size 0 at the origin.
        Frame root;
        return ChildFrame(root, object, w);
    }
    return ChildFrame(FrameOf(*object.Parent()), object, w);
}

Vec2 Widget::AnchoredPosition() const {
    const auto p = GetGameObject().LocalPosition();
    return {p.x, p.y};
}

void Widget::SetAnchoredPosition(Vec2 p) {
    auto& go = GetGameObject();
    // Keeps z, which the 2D layout does not use.
    go.SetLocalPosition({p.x, p.y, go.LocalPosition().z});
}

Rect Widget::LocalRect() const {
    return FrameOf(GetGameObject()).rect;
}

Vec2 Widget::Size() const {
    const Rect r = LocalRect();
    return {r.w, r.h};
}

void Widget::SetSize(Vec2 size) {
    Vec2 parentSize{0, 0};
    if (auto* parent = GetGameObject().Parent()) {
        const Rect pr = FrameOf(*parent).rect;
        parentSize = {pr.w, pr.h};
    }
    // The size formula solved for the delta: a width of 180 under a 200 wide parent with anchors 0
    // and 1 gives -20. Only the delta is stored, so anchors or a parent size changed later alter
    // the result; set the anchors first.
    sizeDelta_ = {size.x - (anchorMax_.x - anchorMin_.x) * parentSize.x,
                  size.y - (anchorMax_.y - anchorMin_.y) * parentSize.y};
}

void Widget::SetWidth(float width) {
    SetSize({width, Size().y});
}
void Widget::SetHeight(float height) {
    SetSize({Size().x, height});
}

void Widget::Stretch(float left, float bottom, float right, float top) {
    anchorMin_ = {0, 0};
    anchorMax_ = {1, 1};
    // With full anchors the rect spans the parent's minus the insets; the pivot must sit where it falls.
    sizeDelta_ = {-(left + right), -(bottom + top)};
    // With left 20, right 0 and pivot 0.5 the offset is 10: the width shrinks by 20 and its centre
    // moves right by half of that. The pivot is read here, so changing it afterwards shifts the
    // rect.
    const float x = left * (1 - pivot_.x) - right * pivot_.x;
    const float y = bottom * (1 - pivot_.y) - top * pivot_.y;
    SetAnchoredPosition({x, y});
}

Rect Widget::CanvasRect() const {
    return FrameOf(GetGameObject()).CanvasRect();
}

Rect Widget::ScreenRect() const {
    const Canvas* canvas = GetCanvas();
    const Rect r = CanvasRect();
    if (!canvas) return r;
    const Vec2 a = canvas->CanvasToScreen({r.x, r.y});
    const Vec2 b = canvas->CanvasToScreen({r.x + r.w, r.y + r.h});
    // Two opposite corners are converted and put in order again, so the result has no negative
    // sides even if an axis is flipped.
    return Normalized(a.x, a.y, b.x - a.x, b.y - a.y);
}

Vec2 Widget::ScreenToLocal(Vec2 screen) const {
    const Canvas* canvas = GetCanvas();
    const Vec2 p = canvas ? canvas->ScreenToCanvas(screen) : screen;
    return FrameOf(GetGameObject()).FromCanvas(p);
}

bool Widget::ContainsScreenPoint(Vec2 screen) const {
    const Canvas* canvas = GetCanvas();
    if (!canvas) return false;
    const Vec2 p = canvas->ScreenToCanvas(screen);
    if (!CanvasRect().Contains(p)) return false;
    // Ancestors clip only while their widget is enabled. The canvas's own clipping is tested
    // before the walk stops there.
    for (const GameObject* o = GetGameObject().Parent(); o; o = o->Parent()) {
        const Widget* w = Of(*o);
        if (w && w->Enabled() && w->ClipsChildren() && !w->CanvasRect().Contains(p)) return false;
        if (w == canvas) break;
    }
    return true;
}

void Widget::PlaceInParent(GameObject& object, Vec2 p) {
    const Widget* w = Of(object);
    const auto lp = object.LocalPosition();
    if (!w || !object.Parent()) {
        object.SetLocalPosition({p.x, p.y, lp.z});
        return;
    }
    // The pivot's place with a zero anchored position, then the offset that brings it to p.
    const Rect pr = FrameOf(*object.Parent()).rect;
    // With both anchors at 0 in a parent rect from -100, ax is -100, so placing the pivot at 10
    // needs a local position of 110.
    const float ax = pr.x + pr.w * (w->anchorMin_.x + (w->anchorMax_.x - w->anchorMin_.x) * w->pivot_.x);
    const float ay = pr.y + pr.h * (w->anchorMin_.y + (w->anchorMax_.y - w->anchorMin_.y) * w->pivot_.y);
    object.SetLocalPosition({p.x - ax, p.y - ay, lp.z});
}

void Widget::SetPivotPositionInParent(Vec2 p) {
    PlaceInParent(GetGameObject(), p);
}

Vec2 Widget::PivotPositionInParent() const {
    const auto& go = GetGameObject();
    if (!go.Parent()) return AnchoredPosition();
    const Frame parent = FrameOf(*go.Parent());
    // Goes through canvas units because the origin already includes anchors and offset; on an axis
    // where the parent's scale is 0 the answer is 0.
    return parent.FromCanvas(FrameOf(go).origin);
}

Rect Widget::BoundsInParent(const GameObject& object) {
    const engine::Vec3 s = object.LocalScale();
    // A canvas is measured by its children, like an object without a widget, and not by its own
    // rect.
    if (const Widget* w = Of(object); w && !dynamic_cast<const Canvas*>(w)) {
        const Rect r = w->LocalRect();
        return Normalized(r.x * s.x, r.y * s.y, r.w * s.x, r.h * s.y);
    }
    bool any = false;
    Rect bounds;
    for (const GameObject* child : object.Children()) {
        if (!child->ActiveSelf()) continue;
        Rect b = BoundsInParent(*child);
        const auto lp = child->LocalPosition();
        // A widget child's origin is its pivot; under a transparent group that is its placement.
        Vec2 at{lp.x, lp.y};
        if (const Widget* cw = Of(*child)) at = cw->PivotPositionInParent();
        b = {at.x + b.x, at.y + b.y, b.w, b.h};
        // The first child replaces the empty rect; a union with it would stretch the bounds to the
        // origin.
        bounds = any ? Union(bounds, b) : b;
        any = true;
    }
    if (!any) return {};
    // Children were measured in this object's own units, so its scale comes last: a child spanning
    // 5 to 15 under scale 2 gives 10 to 30.
    return Normalized(bounds.x * s.x, bounds.y * s.y, bounds.w * s.x, bounds.h * s.y);
}

Canvas* Widget::GetCanvas() const {
    for (const GameObject* o = &GetGameObject(); o; o = o->Parent())
        for (auto& c : o->Components())
            if (auto* canvas = dynamic_cast<Canvas*>(c.get())) return canvas;
    return nullptr;
}

float Widget::FinalAlpha() const {
    float a = color_.a;
    for (const GameObject* o = GetGameObject().Parent(); o; o = o->Parent()) {
        if (const Widget* w = Of(*o)) {
            // A disabled widget does not fade its descendants, but the walk goes on past it. An
            // enabled canvas contributes its alpha before the walk ends.
            if (w->Enabled()) a *= w->color_.a;
            if (dynamic_cast<const Canvas*>(w)) break;
        }
    }
    return a;
}

void Widget::SetBlocker(bool on) {
    blocker_ = on;
    // Switching the blocker off leaves raycastTarget_ as it is, so the widget can still be hit
    // until that is cleared too.
    if (on) raycastTarget_ = true;
}

engine::Color Widget::DrawColor(const DrawContext& ctx) const {
    engine::Color c = color_ * tint_;
    // parentAlpha must hold the ancestors' product without this widget's own alpha, which is
    // already in c; passing FinalAlpha would count it twice.
    c.a *= ctx.parentAlpha;
    return c;
}

void Widget::OnDrag(const PointerEvent& e) {
    const Vec2 now = ScreenToLocal(e.position);
    // Both points are converted with the same frame, so its origin cancels out and only the scale
    // remains: 10 canvas units under scale 2 report 5. Subscribers may move the widget, since both
    // are taken before the call.
    const Vec2 before = ScreenToLocal(e.position - e.delta);
    onDrag.Invoke(now - before);
}

}  // namespace ui
