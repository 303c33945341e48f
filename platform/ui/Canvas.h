#pragma once
// The root of a UI tree: screen-space, laid out in reference units and scaled to the window.
//
// Scaling: the layout is made for a reference portrait resolution (1080 x 1920 unless set). The canvas
// has the screen's aspect ratio; its size in units and its scale (pixels per unit) follow the scale mode:
//   Fit          (default) the reference rectangle fits inside the screen: scale = min(screen width /
//                reference width, screen height / reference height); a taller phone gets extra height,
//                a wider window extra width, and nothing of the reference layout is cut off.
//   MatchWidth   the canvas is always the reference width wide (extra or missing height on other ratios).
//   MatchHeight  the canvas is always the reference height tall.
// Canvas units are y up with the origin at the centre of the screen; the canvas's rect is
// (-width / 2, -height / 2, width, height). The canvas object's own position and scale are ignored.
//
// Drawing: while enabled, a canvas has a render pass of order RenderPipeline::UI_BASE_ORDER + its sorting
// order, in which it draws its tree (Widget.h gives the order). Several canvases may be enabled; a canvas
// inside another's tree is drawn by its own pass, not by the outer one. Input goes to the canvas with
// the highest sorting order first (EventSystem).
//
// Screen size: ScreenSize() is the size set with SetScreenSize (tests, tools), else the current
// renderer's target, else the window's drawable size.
#include <optional>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/render/RenderPipeline.h"
#include "platform/ui/Widget.h"

namespace engine {
class Renderer;
}

namespace ui {

class Canvas : public Widget {
public:
    static constexpr float REFERENCE_WIDTH = 1080;
    static constexpr float REFERENCE_HEIGHT = 1920;

    enum class ScaleMode { Fit, MatchWidth, MatchHeight };

    Canvas();
    ~Canvas() override;

    void SetReferenceResolution(engine::Vec2 reference);
    engine::Vec2 ReferenceResolution() const { return reference_; }
    void SetScaleMode(ScaleMode mode) { mode_ = mode; }
    ScaleMode GetScaleMode() const { return mode_; }
    int SortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order);

    // Pixels per canvas unit, and the canvas's size in units, for the current screen.
    float Scale() const;
    engine::Vec2 CanvasSize() const;
    Frame RootFrame() const;
    engine::Vec2 ScreenToCanvas(engine::Vec2 screen) const;
    engine::Vec2 CanvasToScreen(engine::Vec2 canvasPoint) const;

    // Draws the tree (the render pass calls it).
    void Render(engine::Renderer& renderer);
    // Widgets drawn by the last Render.
    int LastDrawCount() const { return lastDrawCount_; }

    // What lies under a screen point: the topmost raycast target, whether any blocker is there.
    struct Hit {
        Widget* top = nullptr;
        bool blocked = false;
    };
    Hit HitTest(engine::Vec2 screen) const;

    // Enabled canvases, the one drawn on top first.
    static std::vector<Canvas*> Canvases();
    static engine::Vec2 ScreenSize();
    static void SetScreenSize(std::optional<engine::Vec2> size);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void AddPass();
    void RemovePass();

    engine::Vec2 reference_{REFERENCE_WIDTH, REFERENCE_HEIGHT};
    ScaleMode mode_ = ScaleMode::Fit;
    int sortingOrder_ = 0;
    engine::RenderPipeline::PassId pass_ = 0;
    unsigned generation_ = 0;  // of the canvas registry the pass was made in
    int lastDrawCount_ = 0;
};

}  // namespace ui
