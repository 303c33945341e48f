#include "platform/engine/WindowRenderer.h"

#include <mutex>

#include "platform/engine/FrameHooks.h"
#include "platform/engine/Window.h"
#include "platform/engine/render/RenderPipeline.h"
#include "platform/engine/render/SdlRenderer.h"

namespace engine {
namespace {

// Not reset with the world: it lives exactly as long as the window's SDL renderer (Window's reset
// closes the window, which detaches it).
std::shared_ptr<SdlRenderer>& Attached() {
    static auto* renderer = new std::shared_ptr<SdlRenderer>();
    return *renderer;
}

}  // namespace

bool WindowRenderer::Attach() {
    SDL_Renderer* native = Window::NativeRenderer();
    if (!native) return false;
    auto& attached = Attached();
    if (!attached || attached->Native() != native) attached = std::make_shared<SdlRenderer>(native);
    RenderPipeline::SetRenderer(attached);
    static std::once_flag hook;
    std::call_once(hook, [] {
        // The pipeline's own hook drew and presented the frame in this phase (or does so right after).
        FrameHooks::Register(FramePhase::Render, "WindowRenderer", [] {
            if (Attached() && RenderPipeline::Current() == Attached().get()) Window::NotePresented();
        });
    });
    return true;
}

void WindowRenderer::Detach() {
    auto& attached = Attached();
    if (!attached) return;
    if (RenderPipeline::Current() == attached.get()) RenderPipeline::SetRenderer(nullptr);
    attached.reset();
}

SdlRenderer* WindowRenderer::Current() {
    return Attached().get();
}

}  // namespace engine
