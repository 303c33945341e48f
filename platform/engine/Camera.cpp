/*
 * Draws the world's Drawables through a rectangular view and converts points between screen,
 * viewport and world. Enabling a camera adds a pass to RenderPipeline; the pass calls Render,
 * which picks the screen or the target texture and hands over to RenderView for culling, sorting
 * and drawing. Capture takes the same RenderView path into a temporary picture. The conversions
 * and the drawing share TargetSize and ViewportPixels, so a point maps to where it is drawn.
 * Cameras are listed in a global registry whose generation number tells whether a stored pass id
 * still counts.
 */
#include "platform/engine/Camera.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "platform/engine/Drawable.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Reset.h"
#include "platform/engine/Window.h"
#include "platform/engine/render/OffscreenTarget.h"
#include "platform/engine/render/Renderer.h"

namespace engine {
namespace {

struct Registry {
    std::vector<Camera*> all;
    std::optional<Vec2> screenSize;
    unsigned generation = 1;
};

// The registry is allocated once and not deleted, so a camera destroyed during program exit can
// still take itself off the list.
Registry& Reg() {
    static Registry* r = [] {
        auto* reg = new Registry();
        RegisterReset([] {
            // Read before the registry is overwritten, since a fresh one starts at 1 again and
            // would match the pass ids of cameras made before the reset.
            const unsigned next = Reg().generation + 1;
            Reg() = Registry();
            Reg().generation = next;
        });
        return reg;
    }();
    return *r;
}

// The viewport on a target of width x height pixels, in whole pixels (y down, as the renderer wants).
PixelRect ViewportPixels(const Rect& v, int width, int height) {
    // Edges are rounded, not widths, so neighbouring viewports share an edge without gap or
    // overlap: on 801 pixels the left half ends at 401 and the right half starts at 401.
    const auto clampX = [&](float f) { return std::clamp(int(std::lround(f * float(width))), 0, width); };
    const auto clampY = [&](float f) { return std::clamp(int(std::lround(f * float(height))), 0, height); };
    const int x0 = clampX(v.x), x1 = clampX(v.x + v.w);
    const int y0 = clampY(v.y), y1 = clampY(v.y + v.h);  // from the bottom
    // Turns y over: on a height of 600, a viewport with y 0 and h 0.25 has y1 = 150, so its top is
    // at 450 and it is 150 high.
    return {x0, height - y1, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

// Edges touching count: a zero-width line on the view's border is still drawn.
bool Meets(const Rect& a, const Rect& b) {
    return a.x <= b.x + b.w && b.x <= a.x + a.w && a.y <= b.y + b.h && b.y <= a.y + a.h;
}

struct Entry {
    int layer, order;
    uint64_t serial;
    Drawable* drawable;
};

}  // namespace

Camera::Camera() {
    Reg().all.push_back(this);
}

Camera::~Camera() {
    // Comes first so that no pass is left behind for a camera that is going away.
    RemovePass();
    auto& all = Reg().all;
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

void Camera::SetOrthographicSize(float halfHeight) {
    if (halfHeight > 0) orthographicSize_ = halfHeight;
}

void Camera::SetDepth(int depth) {
    depth_ = depth;
    // A pass id is used only in the generation it was made in; after a reset the new depth is just
    // stored until the next AddPass.
    if (pass_ && generation_ == Reg().generation) RenderPipeline::SetPassOrder(pass_, depth_);
}

Camera* Camera::Main() {
    Camera* first = nullptr;
    for (Camera* c : Reg().all) {
        // Disabled or dying cameras are passed over even when tagged; with no usable camera the
        // result is null.
        if (!c->IsActiveAndEnabled() || c->IsPendingDestroy()) continue;
        if (c->mainTag_) return c;
        if (!first) first = c;
    }
    return first;
}

const std::vector<Camera*>& Camera::All() {
    return Reg().all;
}

void Camera::SetScreenSize(std::optional<Vec2> size) {
    Reg().screenSize = size;
}

void Camera::OnEnable() {
    AddPass();
}
void Camera::OnDisable() {
    RemovePass();
}

void Camera::AddPass() {
    // Keeps a camera to one pass at a time. The pass below holds a Ref and tests it before
    // drawing, rather than relying on a bare pointer.
    RemovePass();
    Ref<Camera> self(this);
    pass_ = RenderPipeline::AddPass(depth_, "Camera " + GetGameObject().Name(), [self](Renderer& r) {
        if (auto* c = self.Get()) c->Render(r);
    });
    generation_ = Reg().generation;
}

void Camera::RemovePass() {
    if (pass_ && generation_ == Reg().generation) RenderPipeline::RemovePass(pass_);
    pass_ = 0;
}

// --- Mapping ---

Vec2 Camera::TargetSize() const {
    // The first match wins. renderSize_ leads so that mapping done inside a Draw fits the picture
    // being drawn: during a 256x128 capture the screen is 256x128, whatever the window or
    // SetScreenSize says.
    if (renderSize_) return *renderSize_;
    if (target_) return {float(target_->Width()), float(target_->Height())};
    if (Reg().screenSize) return *Reg().screenSize;
    if (auto* r = RenderPipeline::Current()) return {float(r->Width()), float(r->Height())};
    return {float(Window::Width()), float(Window::Height())};
}

Vec2 Camera::ScreenSize() const {
    return TargetSize();
}

Rect Camera::PixelRectOnScreen() const {
    const Vec2 size = TargetSize();
    const int w = int(std::lround(size.x)), h = int(std::lround(size.y));
    const PixelRect p = ViewportPixels(viewport_, w, h);
    // Back from y down to y up: height 600, top 450 and 150 high give a lower edge at 0.
    return {float(p.x), float(h - p.y - p.h), float(p.w), float(p.h)};
}

float Camera::Aspect() const {
    const Rect p = PixelRectOnScreen();
    return p.h > 0 ? p.w / p.h : 1.f;
}

OrthoView Camera::View() const {
    const Rect p = PixelRectOnScreen();
    OrthoView v;
    v.center = GetGameObject().Position().XY();
    v.halfHeight = orthographicSize_;
    // The viewport's size, not the whole screen's, so points handed to this view count from the
    // viewport's corner.
    v.screenSize = {p.w, p.h};
    return v;
}

Rect Camera::ViewRect() const {
    return View().WorldRect();
}

Vec2 Camera::ScreenToWorldPoint(Vec2 screen) const {
    const Rect p = PixelRectOnScreen();
    // With the viewport on the right half of an 800x600 screen, (600, 300) becomes (200, 300), the
    // middle of the 400x600 viewport.
    return ScreenToWorld(View(), {screen.x - p.x, screen.y - p.y});
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
    const Vec2 w = ScreenToWorldPoint(screen.XY());
    return {w.x, w.y, screen.z};
}

Vec2 Camera::WorldToScreenPoint(Vec2 world) const {
    const Rect p = PixelRectOnScreen();
    const Vec2 s = WorldToScreen(View(), world);
    return {s.x + p.x, s.y + p.y};
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
    const Vec2 s = WorldToScreenPoint(world.XY());
    return {s.x, s.y, world.z};
}

Vec2 Camera::ViewportToWorldPoint(Vec2 viewport) const {
    return ViewportToWorld(View(), viewport);
}
Vec2 Camera::WorldToViewportPoint(Vec2 world) const {
    return WorldToViewport(View(), world);
}

// --- Drawing ---

void Camera::Render(Renderer& renderer) {
    if (!target_) {
        RenderView(renderer);
        return;
    }
    const Color clear = clearFlags_ == CameraClearFlags::SolidColor ? background_ : Color::Clear();
    if (!renderer.BeginOffscreen(*target_, clear)) {
        Log::Error("[Camera] " + GetGameObject().Name() + " can't draw into its target texture");
        return;
    }
    RenderView(renderer);
    renderer.EndOffscreen(*target_);
}

void Camera::RenderView(Renderer& r) {
    const int width = r.Width(), height = r.Height();
    lastDrawCount_ = 0;
    const PixelRect vp = ViewportPixels(viewport_, width, height);
    // Returns before renderSize_ is set, so an empty viewport leaves nothing to undo and a draw
    // count of 0.
    if (vp.Empty()) return;
    renderSize_ = Vec2{float(width), float(height)};

    const PixelRect savedViewport = r.Viewport();
    const ViewTransform savedTransform = r.Transform();
    const BlendMode savedBlend = r.GetBlendMode();
    r.SetViewport(vp);
    if (clearFlags_ == CameraClearFlags::SolidColor) {
        // The background is filled in viewport pixels, so the world transform is set only
        // afterwards.
        r.SetTransform(ViewTransform::Identity());
        r.SetBlendMode(BlendMode::Alpha);
        r.FillRect({0, 0, float(vp.w), float(vp.h)}, background_);
    }
    const Rect view = ViewRect();
    r.SetTransform(ViewTransform::Ortho(view, float(vp.w), float(vp.h)));

    // Kept between frames so a frame allocates nothing; a draw may render another camera (a capture),
    // so each call works on its own part of the list.
    static std::vector<Entry> scratch;
    // An outer render's entries stay below this index: if it listed 10, a nested one adds, sorts
    // and draws from 10 on, then cuts the list back to 10.
    const size_t begin = scratch.size();
    for (Drawable* d : Drawable::All()) {
        if (!d->IsDrawnBy(cullingMask_)) continue;
        // A drawable that reports no bounds is not culled.
        if (auto bounds = d->WorldBounds(); bounds && !Meets(*bounds, view)) continue;
        scratch.push_back({d->SortingLayer(), d->SortingOrder(), d->CreationOrder(), d});
    }
    // std::sort does not keep the order of equal elements, so the creation number settles ties and
    // overlapping drawables do not swap between frames.
    std::sort(scratch.begin() + std::ptrdiff_t(begin), scratch.end(), [](const Entry& a, const Entry& b) {
        if (a.layer != b.layer) return a.layer < b.layer;
        if (a.order != b.order) return a.order < b.order;
        return a.serial < b.serial;
    });
    // Goes by index because a nested render may grow the list and move its storage, which would
    // invalidate iterators.
    for (size_t i = begin; i < scratch.size(); ++i) {
        Drawable* d = scratch[i].drawable;
        r.SetBlendMode(d->GetBlendMode());
        // One drawable's exception is logged and the rest still draw; the state restored below is
        // reached too. The failed one still counts as drawn.
        try {
            d->Draw(r, *this);
        } catch (const std::exception& e) {
            Log::Error("Exception in Draw of " + d->TypeName() + " on " + d->Name() + ": " + e.what());
        }
        ++lastDrawCount_;
    }
    scratch.resize(begin);

    r.SetViewport(savedViewport);
    r.SetTransform(savedTransform);
    r.SetBlendMode(savedBlend);
    renderSize_.reset();
}

CaptureResult Camera::Capture(int width, int height) {
    CaptureResult result;
    Renderer* r = RenderPipeline::Current();
    if (!r) {
        result.error = "no renderer";
    } else if (width <= 0 || height <= 0 || width > ImageCodec::MAX_SIDE || height > ImageCodec::MAX_SIDE) {
        result.error = "bad size " + std::to_string(width) + "x" + std::to_string(height);
    } else {
        // Drawn through RenderView directly, so the camera's own target texture is neither used
        // nor changed.
        OffscreenTarget target(width, height);
        const Color clear = clearFlags_ == CameraClearFlags::SolidColor ? background_ : Color::Clear();
        if (!r->BeginOffscreen(target, clear)) {
            result.error = "can't draw offscreen";
        } else {
            RenderView(*r);
            // The pixels are taken only once EndOffscreen reports success.
            if (r->EndOffscreen(target))
                result.image = target.Pixels();
            else
                result.error = "can't read the picture back";
        }
    }
    if (!result.Ok())
        Log::Error("[Camera] capture of " + GetGameObject().Name() + " failed: " + result.error);
    return result;
}

PngResult Camera::CapturePng(int width, int height) {
    CaptureResult c = Capture(width, height);
    if (!c) return {{}, c.error};
    return ImageCodec::EncodePng(c.image);
}

}  // namespace engine
