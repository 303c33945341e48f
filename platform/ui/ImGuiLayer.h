#pragma once
// The immediate-mode GUI (Dear ImGui) drawn over everything: a render pass at RenderPipeline::GUI_ORDER
// runs one GUI frame per drawn frame. Registered callbacks run in registration order between the
// frame's start and its end and draw with ImGui:: calls; the result is drawn through engine::Renderer
// (meshes with the font atlas as texture, clipped per command), so it works on the SDL renderer and on
// the null recorder alike. Input comes from engine::Input (mouse, the first touch, wheel, keys, text).
//
//   auto id = ui::ImGuiLayer::AddWindow("FPS", [] { ImGui::Text("%.1f ms", ms); });
//   ui::ImGuiLayer::Remove(id);
//
// With no renderer (headless without a window) the pipeline calls no pass, so no GUI frame runs and
// callbacks are not called. With no callback registered the pass does nothing. Built without Dear ImGui
// (KEYRUN_HAVE_IMGUI unset), Available() is false and nothing is drawn.
//
// An exception out of a callback is logged ("Exception in GUI '<name>': <what>"), the windows it left
// open are closed, and the frame goes on. Main thread only. engine::ResetWorld drops every callback
// and the GUI context.
#include <cstdint>
#include <functional>
#include <string>

namespace engine {
class Renderer;
class Texture;
}  // namespace engine

namespace ui {

class ImGuiLayer {
public:
    using Id = std::uint64_t;  // 0 is never an id
    using GuiFunction = std::function<void()>;

    struct FrameStats {
        int frames = 0;        // GUI frames drawn so far
        int drawLists = 0;     // of the last frame
        int drawCommands = 0;  // meshes drawn in the last frame
        int vertices = 0;
    };

    static bool Available();

    // A callback that draws whatever it likes (its own windows).
    static Id AddGui(std::string name, GuiFunction gui);
    // A callback drawn inside a window of this name (ImGui::Begin(name, nullptr, flags) ... End()).
    static Id AddWindow(std::string name, GuiFunction gui, int windowFlags = 0);
    static void Remove(Id id);
    static size_t Count();

    // The skin: scroll-bar width (and thumb) in pixels, and a scale for every font.
    static void SetScrollbarSize(float pixels);
    static float ScrollbarSize();
    static void SetFontScale(float scale);

    // The texture id for ImGui::Image; the texture must outlive the frame it is drawn in.
    static void* TextureId(const engine::Texture& texture);

    // True when the GUI of the last frame wants the pointer or the keyboard (a window under the mouse,
    // a text field in use): game input should leave them alone.
    static bool WantsMouse();
    static bool WantsKeyboard();

    // One GUI frame drawn into the renderer; the pass calls it, tests may too. False when nothing ran.
    static bool RenderFrame(engine::Renderer& renderer);
    static FrameStats LastFrame();
};

}  // namespace ui
