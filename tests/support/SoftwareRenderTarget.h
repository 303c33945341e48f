#pragma once
// A software SDL renderer drawing into a surface, installed as the render pipeline's renderer while this
// object lives: tests render frames headless (cameras, canvases, every pass) and read the pixels back.
#include <memory>

#include "platform/engine/Math.h"
#include "platform/engine/render/Image.h"
#include "platform/engine/render/SdlRenderer.h"

namespace engine {
class Camera;
}

namespace testsupport {

class SoftwareRenderTarget {
public:
    explicit SoftwareRenderTarget(int width = 200, int height = 200);
    // Takes the renderer out of the pipeline when it is still the pipeline's.
    ~SoftwareRenderTarget();
    SoftwareRenderTarget(const SoftwareRenderTarget&) = delete;
    SoftwareRenderTarget& operator=(const SoftwareRenderTarget&) = delete;

    bool Ok() const { return renderer_ != nullptr; }
    engine::SdlRenderer& Renderer() { return *renderer_; }
    int Width() const { return width_; }
    int Height() const { return height_; }

    // One frame of the pipeline, then its pixels.
    const engine::Image& RenderFrame();
    // The pixels of the last RenderFrame.
    const engine::Image& Pixels() const { return pixels_; }
    // Pixel (x, y) from the top-left corner.
    engine::Rgba8 At(int x, int y) const { return pixels_.At(x, y); }
    // The pixel under a screen point (Input convention: y up).
    engine::Rgba8 AtScreen(engine::Vec2 screen) const;
    // The pixel a world point lands on through the camera.
    engine::Rgba8 AtWorld(const engine::Camera& camera, engine::Vec2 world) const;

private:
    int width_, height_;
    std::shared_ptr<engine::SdlRenderer> renderer_;
    engine::Image pixels_;
};

}  // namespace testsupport
