/*
 * Starts SDL video once per process, puts a software renderer into the shared pipeline and copies
 * the pixels out after each frame. The lookups read that copy, so RenderFrame has to run before
 * they have a picture to read.
 */
#include "tests/support/SoftwareRenderTarget.h"

#include <SDL2/SDL.h>

#include <cmath>
#include <cstdlib>

#include "platform/engine/Camera.h"
#include "platform/engine/Log.h"
#include "platform/engine/render/RenderPipeline.h"

namespace testsupport {

SoftwareRenderTarget::SoftwareRenderTarget(int width, int height) : width_(width), height_(height) {
    static const bool started = [] {
        // The final 0 keeps a driver already set in the environment; the dummy driver needs no
        // display.
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    }();
    if (!started) engine::Log::Error(std::string("[Test] SDL video did not start: ") + SDL_GetError());
    renderer_ = engine::SdlRenderer::CreateSoftware(width, height);
    if (renderer_) engine::RenderPipeline::SetRenderer(renderer_);
}

SoftwareRenderTarget::~SoftwareRenderTarget() {
    if (renderer_ && engine::RenderPipeline::Current() == renderer_.get())
        engine::RenderPipeline::SetRenderer(nullptr);
}

const engine::Image& SoftwareRenderTarget::RenderFrame() {
    engine::RenderPipeline::RenderFrame();
    if (!renderer_ || !renderer_->ReadPixels(pixels_)) pixels_ = engine::Image();
    return pixels_;
}

engine::Rgba8 SoftwareRenderTarget::AtScreen(engine::Vec2 screen) const {
    // Image rows count down from the top while screen y counts up: at height 200, y 0.5 floors to
    // 0 and reads row 199.
    return pixels_.At(int(std::floor(screen.x)), height_ - 1 - int(std::floor(screen.y)));
}

engine::Rgba8 SoftwareRenderTarget::AtWorld(const engine::Camera& camera, engine::Vec2 world) const {
    return AtScreen(camera.WorldToScreenPoint(world));
}

}  // namespace testsupport
