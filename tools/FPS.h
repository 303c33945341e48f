#pragma once
// Developer overlay: the smoothed frame time and frame rate in the top-left corner, in red, once made
// visible (SetVisible(true)); hidden from the start. While hidden neither the smoothing nor the drawing
// runs, so the figure resumes where it stood.
#include <string>

#include "platform/engine/Component.h"
#include "platform/ui/ImGuiLayer.h"

class FPS : public engine::Component {
public:
    // The label's text style.
    struct Style {
        int fontSize = 0;
        bool upperLeft = true;
        float r = 1, g = 0, b = 0, a = 1;
    };
    struct Rect {
        int x = 0, y = 0, width = 0, height = 0;
    };

    // Switches the overlay of the component that woke last on or off; nothing without one.
    static void SetVisible(bool visible);
    // The component that woke last (none once it is destroyed).
    static FPS* Instance();

    float deltaTime = 0;
    Style style;
    int w = 0, h = 0;
    Rect rect;

    // "16.7 ms (60 fps)" for the current smoothed frame time.
    std::string Text() const;
    // One smoothing step with a frame time.
    void Smooth(float frameTime) { deltaTime += (frameTime - deltaTime) * 0.1f; }

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void OnGui();
    ui::ImGuiLayer::Id gui_ = 0;
};
