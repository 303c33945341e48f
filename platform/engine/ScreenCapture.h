#pragma once
// Pictures of the whole screen.
//
// CaptureScreenshot renders the frame again now, away from the screen, into a picture of the screen's
// size: every camera and every UI canvas and overlay (render passes up to maxOrder; the immediate-mode GUI
// is left out by default, and a pass the call is made from is skipped).
//
// CaptureNextFrame reads back the next frame as it is drawn, everything included, after its last pass
// and before it is shown; the callback runs then (in the render phase). When that frame draws nothing
// (no renderer), the callback gets an error at the end of the frame after the request.
#include <functional>

#include "platform/engine/Camera.h"
#include "platform/engine/render/ImageCodec.h"
#include "platform/engine/render/RenderPipeline.h"
#include "platform/engine/render/Texture.h"

namespace engine {

class ScreenCapture {
public:
    static CaptureResult CaptureScreenshot(int maxOrder = RenderPipeline::GUI_ORDER - 1);
    // The picture as a drawable texture; an empty handle when the capture failed (logged).
    static Texture CaptureScreenshotAsTexture(int maxOrder = RenderPipeline::GUI_ORDER - 1);
    static PngResult CaptureScreenshotPng(int maxOrder = RenderPipeline::GUI_ORDER - 1);

    static void CaptureNextFrame(std::function<void(const CaptureResult&)> done);
    static size_t PendingCaptures();
};

}  // namespace engine
