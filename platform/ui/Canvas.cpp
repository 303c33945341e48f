/*
 * Keeps a shared list of enabled canvases and walks a canvas's object tree for two purposes:
 * drawing it and finding what lies under a point. OnEnable puts the canvas in the list and adds a
 * render pass; the pass calls Render, which sets the view transform and runs DrawWalk. HitTest
 * runs HitWalk from the same root frame, with the same child order and clip rectangles, so hits
 * line up with what was drawn. A world reset replaces the list and raises its generation, which
 * tells a surviving canvas that its pass id is stale.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/Reset.h"
#include "platform/engine/Window.h"
#include "platform/engine/render/Renderer.h"
#include "platform/ui/EventSystem.h"

namespace ui {

using engine::GameObject;
using engine::Rect;
using engine::Vec2;

namespace {

struct Registry {
    std::vector<Canvas*> enabled;  // in the order they were enabled
    // Starts at 1 so that a canvas which has not yet made a pass (generation_ 0) does not match.
    unsigned generation = 1;
    std::optional<Vec2> screenSize;
};

// The registry is allocated once and not deleted, so canvases destroyed late in the program can
// still reach it. A reset assigns new contents to the same object.
Registry& Reg() {
    static Registry* r = [] {
        auto* reg = new Registry();
        engine::RegisterReset([] {
            // Canvases still alive belong to the world being dropped; their passes go with the pipeline.
            const unsigned next = Reg().generation + 1;
            // Clears the list and the screen size override. It also sets generation back to 1,
            // which is why the next number is worked out beforehand.
            Reg() = Registry();
            Reg().generation = next;
        });
        return reg;
    }();
    return *r;
}

// Writes the overlap to out even when there is none, with negative sizes raised to 0. Rects that
// merely touch do not intersect: x ranges 0..10 and 10..15 give x0 = x1 = 10, hence false and a
// width of 0.
bool Intersect(const Rect& a, const Rect& b, Rect& out) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    out = {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
    return x1 > x0 && y1 > y0;
}

// The children of an object in draw order: sibling order, re-sorted by depth when a sibling has one.
struct ChildOrder {
    const std::vector<GameObject*>& children;
    std::vector<std::pair<GameObject*, Widget*>> sorted;
    bool useSorted = false;

    // Looks for a non-zero depth first, so that children without one are walked in place with no
    // allocation or sort.
    explicit ChildOrder(const GameObject& go) : children(go.Children()) {
        for (auto* c : children) {
            if (!c->ActiveSelf()) continue;
            if (Widget* w = Widget::Of(*c); w && w->Depth() != 0) {
                useSorted = true;
                break;
            }
        }
        if (!useSorted) return;
        sorted.reserve(children.size());
        for (auto* c : children)
            if (c->ActiveSelf()) sorted.emplace_back(c, Widget::Of(*c));
        // The sort must be stable to keep sibling order among equal depths; a child without a
        // widget counts as 0. Depths 0, 2, -1, 0 come out as -1, 0 (first), 0 (last), 2.
        std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) {
            return (a.second ? a.second->Depth() : 0) < (b.second ? b.second->Depth() : 0);
        });
    }

    template <class F>
    void ForEach(F&& f) const {
        if (useSorted) {
            for (auto& [c, w] : sorted) f(*c, w);
            return;
        }
        for (auto* c : children)
            if (c->ActiveSelf()) f(*c, Widget::Of(*c));
    }
};

// Does not ask whether the canvas is enabled, so the subtree of a disabled nested canvas is left
// out of the outer walk too.
bool IsCanvas(const Widget* w) {
    return w && dynamic_cast<const Canvas*>(w);
}

struct DrawWalk {
    engine::Renderer& renderer;
    engine::ViewTransform transform;
    float pixelsPerUnit;
    int drawn = 0;

    void SetClip(const Rect* clip) {
        if (!clip) {
            renderer.SetClip(std::nullopt);
            return;
        }
        const Rect px = transform.Apply(*clip);
        // Rounds outwards to whole pixels, but forgives float noise of up to 0.001: a left edge at
        // 99.9995 gives 100 and not 99, and a right edge at 200.0005 gives 200 and not 201.
        const int x0 = static_cast<int>(std::floor(px.x + 0.001f));
        const int y0 = static_cast<int>(std::floor(px.y + 0.001f));
        const int x1 = static_cast<int>(std::ceil(px.x + px.w - 0.001f));
        const int y1 = static_cast<int>(std::ceil(px.y + px.h - 0.001f));
        renderer.SetClip(engine::PixelRect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)});
    }

    // Draws the widget, then its children over it. An object with no widget, or a disabled one,
    // draws nothing itself but passes alpha and clip on unchanged.
    void Node(const GameObject& go, const Widget::Frame& f, Widget* w, float parentAlpha, const Rect* clip) {
        float alpha = parentAlpha;
        Rect ownClip;
        const Rect* childClip = clip;
        if (w && w->Enabled()) {
            const Rect r = f.CanvasRect();
            Rect visible;
            // A zero-size rect never intersects anything, so it needs its own condition to be
            // drawn under a clip.
            if (!clip || Intersect(*clip, r, visible) || (r.w == 0 && r.h == 0)) {
                DrawContext ctx{renderer, r, f.scale, parentAlpha, pixelsPerUnit, clip};
                w->Draw(ctx);
                ++drawn;
            }
            alpha *= w->GetColor().a;
            // Alpha multiplies down the tree (0.5 under 0.5 gives 0.25), so nothing below a zero
            // can show. Both early returns come before the renderer's clip is changed and leave
            // nothing to restore.
            if (alpha <= 0) return;
            if (w->ClipsChildren()) {
                if (clip) {
                    if (!Intersect(*clip, r, ownClip)) return;
                } else {
                    ownClip = r;
                }
                childClip = &ownClip;
                SetClip(childClip);
            }
        }
        ChildOrder order(go);
        order.ForEach([&](const GameObject& child, Widget* cw) {
            if (IsCanvas(cw)) return;
            Node(child, Widget::ChildFrame(f, child, cw), cw, alpha, childClip);
        });
        // Puts the parent's clip back, or the next sibling would be cut to this widget's rect.
        if (childClip != clip) SetClip(clip);
    }
};

// Visits widgets in draw order, so a later hit replaces an earlier one and top ends as the widget
// drawn last. A blocker found anywhere sets blocked for good. Alpha is not tested.
struct HitWalk {
    Vec2 point;
    Canvas::Hit hit;

    void Node(const GameObject& go, const Widget::Frame& f, Widget* w, const Rect* clip) {
        Rect ownClip;
        const Rect* childClip = clip;
        if (w && w->Enabled()) {
            const Rect r = f.CanvasRect();
            if (w->RaycastTarget() && (!clip || clip->Contains(point)) && w->HitTest(point, r)) {
                hit.top = w;
                if (w->IsBlocker()) hit.blocked = true;
            }
            if (w->ClipsChildren()) {
                if (clip) {
                    if (!Intersect(*clip, r, ownClip)) return;
                } else {
                    ownClip = r;
                }
                childClip = &ownClip;
            }
        }
        ChildOrder order(go);
        order.ForEach([&](const GameObject& child, Widget* cw) {
            if (IsCanvas(cw)) return;
            Node(child, Widget::ChildFrame(f, child, cw), cw, childClip);
        });
    }
};

}  // namespace

Canvas::Canvas() {
    SetSizeDelta({0, 0});
}

Canvas::~Canvas() {
    RemovePass();
    auto& e = Reg().enabled;
    e.erase(std::remove(e.begin(), e.end(), this), e.end());
}

// A size that is not positive is ignored, which keeps the divisions in Scale valid.
void Canvas::SetReferenceResolution(Vec2 reference) {
    if (reference.x > 0 && reference.y > 0) reference_ = reference;
}

void Canvas::SetSortingOrder(int order) {
    sortingOrder_ = order;
    // Without a current pass the order is just stored; AddPass reads it later.
    if (pass_ && generation_ == Reg().generation)
        engine::RenderPipeline::SetPassOrder(pass_, engine::RenderPipeline::UI_BASE_ORDER + order);
}

Vec2 Canvas::ScreenSize() {
    if (Reg().screenSize) return *Reg().screenSize;
    if (auto* r = engine::RenderPipeline::Current()) return {float(r->Width()), float(r->Height())};
    return {float(engine::Window::Width()), float(engine::Window::Height())};
}

void Canvas::SetScreenSize(std::optional<Vec2> size) {
    Reg().screenSize = size;
}

// For a 1080 x 2400 screen and the default reference, Fit gives min(1, 1.25) = 1 and MatchHeight
// gives 1.25, making the canvas 864 units wide.
float Canvas::Scale() const {
    const Vec2 screen = ScreenSize();
    // An empty screen yields 1, so callers can divide by the scale; CanvasSize then falls back to
    // the reference size.
    if (screen.x <= 0 || screen.y <= 0) return 1;
    switch (mode_) {
        case ScaleMode::MatchWidth:
            return screen.x / reference_.x;
        case ScaleMode::MatchHeight:
            return screen.y / reference_.y;
        case ScaleMode::Fit:
            break;
    }
    return std::min(screen.x / reference_.x, screen.y / reference_.y);
}

Vec2 Canvas::CanvasSize() const {
    const Vec2 screen = ScreenSize();
    const float s = Scale();
    if (screen.x <= 0 || screen.y <= 0) return reference_;
    return {screen.x / s, screen.y / s};
}

Widget::Frame Canvas::RootFrame() const {
    const Vec2 size = CanvasSize();
    Frame f;
    f.origin = {0, 0};
    f.scale = {1, 1};
    f.rect = {-size.x / 2, -size.y / 2, size.x, size.y};
    return f;
}

// Screen points are y up like canvas units, so there is no flip here. On a 540 x 960 screen at
// scale 0.5, the point (540, 960) becomes (540, 960): (540 - 270) / 0.5 and (960 - 480) / 0.5.
Vec2 Canvas::ScreenToCanvas(Vec2 screen) const {
    const Vec2 size = ScreenSize();
    const float s = Scale();
    return {(screen.x - size.x / 2) / s, (screen.y - size.y / 2) / s};
}

Vec2 Canvas::CanvasToScreen(Vec2 p) const {
    const Vec2 size = ScreenSize();
    const float s = Scale();
    return {size.x / 2 + p.x * s, size.y / 2 + p.y * s};
}

void Canvas::Render(engine::Renderer& renderer) {
    const Vec2 screen = ScreenSize();
    const float s = Scale();
    engine::ViewTransform t;
    t.scaleX = s;
    // Negative because canvas y points up while the renderer's pixel rows run down.
    t.scaleY = -s;
    t.offsetX = screen.x / 2;
    t.offsetY = screen.y / 2;
    const engine::ViewTransform before = renderer.Transform();
    renderer.SetTransform(t);
    renderer.SetClip(std::nullopt);
    DrawWalk walk{renderer, t, s};
    // The root is passed in directly and so escapes the IsCanvas test that skips nested canvases.
    walk.Node(GetGameObject(), RootFrame(), this, 1, nullptr);
    renderer.SetClip(std::nullopt);
    renderer.SetTransform(before);
    lastDrawCount_ = walk.drawn;
}

Canvas::Hit Canvas::HitTest(Vec2 screen) const {
    HitWalk walk{ScreenToCanvas(screen), {}};
    walk.Node(GetGameObject(), RootFrame(), const_cast<Canvas*>(this), nullptr);
    return walk.hit;
}

// Reversing before the stable sort puts the latest enabled first among equal orders: A(0), B(5),
// C(0) become C, B, A and then B, C, A.
std::vector<Canvas*> Canvas::Canvases() {
    std::vector<Canvas*> out(Reg().enabled.rbegin(), Reg().enabled.rend());
    std::stable_sort(out.begin(), out.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder_ > b->sortingOrder_; });
    return out;
}

void Canvas::OnEnable() {
    EventSystem::Get();  // routes touches from now on
    auto& e = Reg().enabled;
    if (std::find(e.begin(), e.end(), this) == e.end()) e.push_back(this);
    AddPass();
}

void Canvas::OnDisable() {
    RemovePass();
    auto& e = Reg().enabled;
    e.erase(std::remove(e.begin(), e.end(), this), e.end());
}

// Replaces any pass the canvas already has, so enabling twice does not draw it twice. The callback
// holds a Ref and checks it before drawing.
void Canvas::AddPass() {
    RemovePass();
    engine::Ref<Canvas> self(this);
    pass_ = engine::RenderPipeline::AddPass(engine::RenderPipeline::UI_BASE_ORDER + sortingOrder_,
                                            "Canvas " + GetGameObject().Name(), [self](engine::Renderer& r) {
                                                if (auto* c = self.Get()) c->Render(r);
                                            });
    generation_ = Reg().generation;
}

// An id from an earlier generation belongs to a pipeline that has been dropped, so it is forgotten
// without a call.
void Canvas::RemovePass() {
    if (pass_ && generation_ == Reg().generation) engine::RenderPipeline::RemovePass(pass_);
    pass_ = 0;
}

}  // namespace ui
