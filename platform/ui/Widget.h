#pragma once
// Base of everything on a canvas: a rectangle placed against its parent's, a colour, a draw order, and
// the pointer events. At most one widget per object; it owns the object's rect.
//
// Rect transform (units are canvas units, y up):
//   - The parent's rect, in the parent's own space, has its pivot at (0, 0).
//   - anchorMin / anchorMax are fractions of the parent's rect; pivot a fraction of this rect.
//   - size = (anchorMax - anchorMin) * parent size + sizeDelta; equal anchors give a fixed size.
//   - The pivot sits at anchorMin + (anchorMax - anchorMin) * pivot (in the parent's rect) plus the
//     anchored position, which IS the object's local position (x, y): moving the object, tweening its
//     position or setting LocalPosition from game code all move the widget.
//   - The object's local scale scales the widget and its children about the pivot.
// An object without a widget inside a canvas tree is a transparent group: it has its parent's rect and
// pivot, offset by its local position and scaled by its scale, so its children lay out as under the parent.
//
// Draw order: a canvas draws its tree depth first, a parent under its children; siblings in sibling order,
// re-sorted by Depth() when a sibling sets one (lower first, ties in sibling order). Only objects active in
// the hierarchy are drawn; a disabled widget component is not drawn and not hit, but its children are.
//
// Colour: GetColor/SetColor (engine::Tintable) is the widget's own colour. Its alpha is inherited: a
// widget draws with its alpha times every ancestor widget's alpha, so fading a parent fades the subtree.
// Tint() multiplies the colour on top (buttons put their state colours there, so colour tweens and
// pressed looks don't fight).
//
// Pointer events: a raycast-target widget can be hit; events then go up the parents to the first component
// that wants them (PointerListener). Widgets answer presses when something is subscribed to onPress or
// onClick, and drags when something is subscribed to onDrag. A blocker (SetBlocker) is a raycast target
// that the event system reports through IsBlocked, so game code that reads raw touches can ignore touches
// on it (a popup's shield).
#include <optional>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Tintable.h"
#include "platform/ui/Delegate.h"
#include "platform/ui/DrawContext.h"
#include "platform/ui/PointerListener.h"

namespace ui {

class Canvas;

class Widget : public engine::Component, public engine::Tintable, public PointerListener {
public:
    // Where an object's own space sits in its canvas: canvas position of its local (0, 0) (its pivot),
    // canvas units per local unit, and its rect in its own space.
    struct Frame {
        engine::Vec2 origin;
        engine::Vec2 scale{1, 1};
        engine::Rect rect;
        // A point of the object's space in canvas units, and back.
        engine::Vec2 ToCanvas(engine::Vec2 p) const {
            return {origin.x + p.x * scale.x, origin.y + p.y * scale.y};
        }
        engine::Vec2 FromCanvas(engine::Vec2 p) const;
        engine::Rect ToCanvas(const engine::Rect& r) const;
        engine::Rect CanvasRect() const { return ToCanvas(rect); }
    };

    Widget();
    ~Widget() override;

    // --- Rect transform ---
    engine::Vec2 AnchorMin() const { return anchorMin_; }
    engine::Vec2 AnchorMax() const { return anchorMax_; }
    void SetAnchorMin(engine::Vec2 a) { anchorMin_ = a; }
    void SetAnchorMax(engine::Vec2 a) { anchorMax_ = a; }
    void SetAnchors(engine::Vec2 min, engine::Vec2 max) { anchorMin_ = min, anchorMax_ = max; }
    // Both anchors at one point of the parent's rect.
    void SetAnchor(engine::Vec2 point) { anchorMin_ = anchorMax_ = point; }
    engine::Vec2 Pivot() const { return pivot_; }
    void SetPivot(engine::Vec2 pivot) { pivot_ = pivot; }
    engine::Vec2 SizeDelta() const { return sizeDelta_; }
    void SetSizeDelta(engine::Vec2 d) { sizeDelta_ = d; }
    // The object's local position (x, y).
    engine::Vec2 AnchoredPosition() const;
    void SetAnchoredPosition(engine::Vec2 p);

    // The rect's size now (stretched anchors follow the parent).
    engine::Vec2 Size() const;
    // Sets the size delta so the rect gets this size under the current parent.
    void SetSize(engine::Vec2 size);
    void SetWidth(float width);
    void SetHeight(float height);
    // Stretches over the parent's rect with these insets (anchors 0..1, pivot kept).
    void Stretch(float left = 0, float bottom = 0, float right = 0, float top = 0);

    // The rect in the object's own space (pivot at 0, 0).
    engine::Rect LocalRect() const;
    engine::Rect CanvasRect() const;
    // Window pixels, y up (Input's coordinates).
    engine::Rect ScreenRect() const;
    // A window pixel position (y up) in the object's own space.
    engine::Vec2 ScreenToLocal(engine::Vec2 screen) const;
    // True when the screen point is inside the rect and inside every clipping ancestor.
    bool ContainsScreenPoint(engine::Vec2 screen) const;

    // Places the pivot at a point of the parent's own space (sets the local position accordingly).
    void SetPivotPositionInParent(engine::Vec2 p);
    engine::Vec2 PivotPositionInParent() const;

    // The canvas this widget is drawn by (the nearest canvas on it or above it), or null.
    Canvas* GetCanvas() const;

    // --- Draw order ---
    int Depth() const { return depth_; }
    void SetDepth(int depth) { depth_ = depth; }

    // --- Colour ---
    engine::Color GetColor() const override { return color_; }
    void SetColor(const engine::Color& color) override { color_ = color; }
    engine::Color Tint() const { return tint_; }
    void SetTint(const engine::Color& tint) { tint_ = tint; }
    // Own alpha times every ancestor widget's alpha.
    float FinalAlpha() const;

    // --- Hits ---
    bool RaycastTarget() const { return raycastTarget_; }
    void SetRaycastTarget(bool on) { raycastTarget_ = on; }
    bool IsBlocker() const { return blocker_; }
    // A blocker is also a raycast target.
    void SetBlocker(bool on);
    // Whether a canvas point inside the widget's rect counts as a hit (round shapes may say no).
    virtual bool HitTest(engine::Vec2 canvasPoint, const engine::Rect& canvasRect) const {
        return canvasRect.Contains(canvasPoint);
    }

    // --- Drawing, for subclasses ---
    virtual void Draw(DrawContext&) {}
    // Children are clipped to this widget's rect.
    virtual bool ClipsChildren() const { return false; }
    // The colour to draw with: colour times tint, alpha times the ancestors'.
    engine::Color DrawColor(const DrawContext& ctx) const;

    // --- Events ---
    Delegate<bool> onPress;  // true when pressed, false when released
    Delegate<> onClick;
    Delegate<engine::Vec2> onDrag;  // delta in the widget's own units

    bool WantsPress() const override { return !onPress.Empty() || !onClick.Empty(); }
    void OnPointerDown(const PointerEvent&) override { onPress.Invoke(true); }
    void OnPointerUp(const PointerEvent&) override { onPress.Invoke(false); }
    void OnPointerClick(const PointerEvent&) override { onClick.Invoke(); }
    bool WantsDrag() const override { return !onDrag.Empty(); }
    void OnDrag(const PointerEvent& e) override;

    // --- Layout helpers shared by canvases, layouts and scroll views ---
    // The frame of any object of a canvas tree; an object outside a canvas is laid out as if its root
    // were a canvas of size 0.
    static Frame FrameOf(const engine::GameObject& object);
    // The frame of a child from its parent's frame.
    static Frame ChildFrame(const Frame& parent, const engine::GameObject& child);
    // The frame of a child whose widget (may be null) the caller already has.
    static Frame ChildFrame(const Frame& parent, const engine::GameObject& child, const Widget* widget);
    // Puts an object's origin (its pivot) at a point of its parent's space.
    static void PlaceInParent(engine::GameObject& object, engine::Vec2 p);
    // The space an object covers, relative to its origin, in its parent's orientation and scale: its
    // widget's rect, else the union of its active children's (empty at 0, 0 when it has none).
    static engine::Rect BoundsInParent(const engine::GameObject& object);
    // The widget of an object, or null.
    static Widget* Of(const engine::GameObject& object);

private:
    engine::Vec2 anchorMin_{0.5f, 0.5f}, anchorMax_{0.5f, 0.5f};
    engine::Vec2 pivot_{0.5f, 0.5f};
    engine::Vec2 sizeDelta_{100, 100};
    int depth_ = 0;
    engine::Color color_ = engine::Color::White();
    engine::Color tint_ = engine::Color::White();
    bool raycastTarget_ = false;
    bool blocker_ = false;
};

}  // namespace ui
