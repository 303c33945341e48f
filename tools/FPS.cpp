/*
 * Measures unscaled frame time, smooths it and draws it as text through a callback in the ImGui
 * layer. Awake sets up the layout, becomes the current instance and disables the component;
 * enabling it starts both Update and the drawing.
 */
#include "tools/FPS.h"

#include <cstdio>

#include "platform/engine/Reset.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Time.h"
#include "platform/ui/Canvas.h"

#if KEYRUN_HAVE_IMGUI
#include <imgui.h>
#endif

namespace {

engine::Ref<FPS>& Current() {
    static engine::Ref<FPS> current;
    // The static initialiser registers the reset once, on first use.
    static bool registered = [] {
        engine::RegisterReset([] { current.Reset(); });
        return true;
    }();
    (void)registered;
    return current;
}

}  // namespace

FPS* FPS::Instance() { return Current().Get(); }

void FPS::SetVisible(bool visible) {
    if (auto* overlay = Instance()) overlay->SetEnabled(visible);
}

void FPS::Awake() {
    const engine::Vec2 screen = ui::Canvas::ScreenSize();
    w = static_cast<int>(screen.x);
    h = static_cast<int>(screen.y);
    // Multiplying before dividing keeps the integer result: a height of 1080 gives 21 pixels.
    rect = {0, 0, w, h * 2 / 100};
    style.fontSize = h * 2 / 100;
    style.upperLeft = true;
    style.r = 1, style.g = 0, style.b = 0, style.a = 1;
    Current() = this;
    engine::Ref<FPS> self(this);
    gui_ = ui::ImGuiLayer::AddGui("FPS", [self] {
        if (auto* overlay = self.Get(); overlay && overlay->IsActiveAndEnabled()) overlay->OnGui();
    });
    SetEnabled(false);
}

// Each step moves a tenth of the way: from 0, frames of 20 ms give 2 ms, then 3.8 ms, so the
// figure needs some dozens of frames to settle.
void FPS::Update() { Smooth(engine::Time::UnscaledDeltaTime()); }

void FPS::OnDestroy() {
    ui::ImGuiLayer::Remove(gui_);
    gui_ = 0;
}

std::string FPS::Text() const {
    char text[64];
    const float ms = deltaTime * 1000.0f;
    // Before the first step the time is 0, and the rate is shown as 0 instead of dividing by it.
    const float rate = deltaTime > 0 ? 1.0f / deltaTime : 0.0f;
    std::snprintf(text, sizeof text, "%.1f ms (%.0f fps)", ms, rate);
    return text;
}

void FPS::OnGui() {
#if KEYRUN_HAVE_IMGUI
    const std::string text = Text();
    ImGui::GetForegroundDrawList()->AddText(
        nullptr, static_cast<float>(style.fontSize > 0 ? style.fontSize : 13),
        ImVec2(static_cast<float>(rect.x), static_cast<float>(rect.y)),
        ImGui::ColorConvertFloat4ToU32(ImVec4(style.r, style.g, style.b, style.a)), text.c_str());
#endif
}
