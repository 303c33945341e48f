#pragma once
// Draws the frame into the game window. While the window is open, the render pipeline's renderer is an
// SdlRenderer over the window's SDL renderer: Window::Open attaches it and Window::Close detaches it
// before the SDL renderer goes. The pipeline draws and presents every frame; the window is told so, and
// leaves its own clear-and-present alone. Headless (no window) nothing is attached: the pipeline has no
// renderer unless a test installs one.
#include <memory>

namespace engine {

class SdlRenderer;

class WindowRenderer {
public:
    // Installs the window's renderer in the pipeline; false (and nothing changed) without a window.
    static bool Attach();
    // Takes it out of the pipeline (when it is still the pipeline's) and drops it.
    static void Detach();
    // The renderer over the window while attached, else null.
    static SdlRenderer* Current();
};

}  // namespace engine
