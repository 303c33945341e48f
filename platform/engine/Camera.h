#pragma once
// An orthographic 2D camera: a component that draws the scene's Drawables into its part of the screen.
//
// What it sees: a world rectangle centred on its object's position, 2 x OrthographicSize() tall and as
// wide as its viewport's aspect makes it (world y up). The viewport is a rectangle of the screen in
// normalised coordinates (0..1, origin bottom-left, y up; the whole screen by default).
//
// Drawing: while active and enabled, a camera has a render pass of order Depth() (cameras of higher
// depth draw later, on top). In it the camera clears its viewport (SolidColor: to its background colour;
// DepthOnly and Nothing leave what is there, for an overlay camera), then draws every active, enabled
// Drawable whose object's layer is in its culling mask and whose bounds meet its view, ordered by
// sorting layer, then sorting order, then creation (see Drawable.h). With a target texture set, the
// pass draws into that picture instead of the screen.
//
// Screen points are in the Input convention: pixels, origin bottom-left, y up. The screen is the current
// renderer's target, else the window's drawable size (SetScreenSize overrides both, for tests and tools).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/OrthoView.h"
#include "platform/engine/render/ImageCodec.h"
#include "platform/engine/render/PixelRect.h"
#include "platform/engine/render/RenderPipeline.h"

namespace engine {

class OffscreenTarget;
class Renderer;

enum class CameraClearFlags {
    SolidColor,  // the viewport is filled with the background colour first
    DepthOnly,   // nothing is cleared (2D has no depth buffer): draws over the cameras below
    Nothing,
};

// A picture rendered by a camera: the pixels, or why there are none (also logged).
struct CaptureResult {
    Image image;
    std::string error;

    bool Ok() const { return error.empty(); }
    explicit operator bool() const { return Ok(); }
};

class Camera : public Component {
public:
    static constexpr uint32_t ALL_LAYERS = 0xFFFFFFFFu;

    Camera();
    ~Camera() override;

    // Half the view's height in world units (values <= 0 are ignored).
    float OrthographicSize() const { return orthographicSize_; }
    void SetOrthographicSize(float halfHeight);

    // Normalised viewport rectangle (x, y lower-left corner; y up), clamped to the screen when drawn.
    const Rect& ViewportRect() const { return viewport_; }
    void SetViewportRect(const Rect& rect) { viewport_ = rect; }

    int Depth() const { return depth_; }
    void SetDepth(int depth);

    // Bit n draws objects of layer n.
    uint32_t CullingMask() const { return cullingMask_; }
    void SetCullingMask(uint32_t mask) { cullingMask_ = mask; }

    CameraClearFlags ClearFlags() const { return clearFlags_; }
    void SetClearFlags(CameraClearFlags flags) { clearFlags_ = flags; }
    Color BackgroundColor() const { return background_; }
    void SetBackgroundColor(Color color) { background_ = color; }

    // The main camera is the first enabled camera tagged main, else the first enabled one.
    bool IsMainTagged() const { return mainTag_; }
    void SetMainTagged(bool main) { mainTag_ = main; }
    static Camera* Main();
    // Cameras that exist, in creation order.
    static const std::vector<Camera*>& All();

    // Draw into this picture instead of the screen (null: the screen again). Its size is the camera's
    // screen while set; it holds the pixels of the last frame drawn.
    void SetTargetTexture(std::shared_ptr<OffscreenTarget> target) { target_ = std::move(target); }
    const std::shared_ptr<OffscreenTarget>& TargetTexture() const { return target_; }

    // --- Mapping (screen pixels, y up) ---
    // The screen this camera draws to, in pixels.
    Vec2 ScreenSize() const;
    // Width over height of the viewport on the screen.
    float Aspect() const;
    // The viewport's rectangle on the screen in pixels (x, y lower-left corner; y up).
    Rect PixelRectOnScreen() const;
    // The world rectangle in view (lower-left corner, y up).
    Rect ViewRect() const;
    OrthoView View() const;
    Vec3 ScreenToWorldPoint(Vec3 screen) const;  // z is kept
    Vec2 ScreenToWorldPoint(Vec2 screen) const;
    Vec3 WorldToScreenPoint(Vec3 world) const;  // z is kept
    Vec2 WorldToScreenPoint(Vec2 world) const;
    Vec2 ViewportToWorldPoint(Vec2 viewport) const;
    Vec2 WorldToViewportPoint(Vec2 world) const;

    // --- Drawing ---
    // Draws this camera's view into the renderer's current target (what the render pass does).
    void Render(Renderer& renderer);
    // This camera alone, rendered now into a picture of this size; the view keeps the picture's aspect.
    CaptureResult Capture(int width, int height);
    PngResult CapturePng(int width, int height);
    // Drawables drawn by the last Render.
    int LastDrawCount() const { return lastDrawCount_; }

    static void SetScreenSize(std::optional<Vec2> size);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void AddPass();
    void RemovePass();
    void RenderView(Renderer& renderer);
    Vec2 TargetSize() const;

    float orthographicSize_ = 5;
    Rect viewport_{0, 0, 1, 1};
    int depth_ = 0;
    uint32_t cullingMask_ = ALL_LAYERS;
    CameraClearFlags clearFlags_ = CameraClearFlags::SolidColor;
    Color background_ = Color::FromBytes(49, 77, 121);
    bool mainTag_ = false;
    std::shared_ptr<OffscreenTarget> target_;
    RenderPipeline::PassId pass_ = 0;
    unsigned generation_ = 0;  // of the camera registry the pass was made in
    int lastDrawCount_ = 0;
    std::optional<Vec2> renderSize_;  // the target being drawn, while Render runs
};

}  // namespace engine
