#pragma once
// The frame's drawing, run in FramePhase::Render: passes in ascending order (ties in registration
// order) into the current renderer, then the frame is shown. Cameras register a pass each (order =
// their depth); UI canvases, the loading overlay and the immediate-mode GUI register passes above them:
//   world cameras: depth (about -100..100), UI canvases: 1000 + sorting order, overlays: 5000+, GUI: 10000.
// With no renderer (headless without a window) nothing is drawn and passes are not called.
#include <functional>
#include <memory>
#include <string>

#include "platform/engine/Math.h"

namespace engine {

class OffscreenTarget;
class Renderer;

class RenderPipeline {
public:
    using PassId = int;
    static constexpr int UI_BASE_ORDER = 1000;
    static constexpr int OVERLAY_ORDER = 5000;
    static constexpr int GUI_ORDER = 10000;

    static void SetRenderer(std::shared_ptr<Renderer> renderer);
    static Renderer* Current();

    static PassId AddPass(int order, std::string name, std::function<void(Renderer&)> draw);
    static void SetPassOrder(PassId id, int order);
    static void RemovePass(PassId id);
    static size_t PassCount();

    // The colour the frame starts from, under every camera.
    static void SetBackground(Color color);

    // One frame: begin, every pass, end. The Render hook calls it; tests may call it directly.
    static void RenderFrame();
    // Draws the passes of order up to maxOrder (the immediate-mode GUI left out by default) into the
    // target now, over the background colour, away from the screen: screen capture. A pass that is
    // running (the capture was asked for from inside it) is skipped. False without a renderer or when
    // the target can't be drawn (an offscreen pass already open).
    static bool RenderOffscreen(OffscreenTarget& target, int maxOrder = GUI_ORDER - 1);
};

}  // namespace engine
