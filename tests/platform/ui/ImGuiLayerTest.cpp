/*
 * Runs immediate-mode GUI callbacks through the engine's frame loop and checks what they draw,
 * what input they receive and when they stop being called. A callback is registered with the
 * layer, RunFrames drives it, and the effects are read from captured counters, the layer's
 * statistics and the draw commands held by a null renderer. The last case installs SDL's software
 * renderer instead and reads real pixels. The layer and the render pipeline are reached through
 * static calls, so the renderer has to be installed before the frames that should draw.
 */
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/render/NullRenderer.h"
#include "platform/engine/render/RenderPipeline.h"
#include "platform/engine/render/SdlRenderer.h"
#include "platform/ui/ImGuiComponent.h"
#include "platform/ui/ImGuiLayer.h"
#include "tests/support/WorldFixture.h"

#ifdef KEYRUN_HAVE_IMGUI
#include <imgui.h>

using engine::DrawKind;
using engine::RenderPipeline;
using ui::ImGuiLayer;

namespace {

constexpr int W = 720, H = 1280;

class ImGuiLayerTest : public testsupport::WorldFixture {
protected:
    // The base fixture is set up first, then a fresh renderer is installed for each test. The test
    // keeps the same pointer as the pipeline, so it can inspect the recorded commands after a
    // frame.
    void SetUp() override {
        WorldFixture::SetUp();
        renderer_ = std::make_shared<engine::NullRenderer>(W, H);
        RenderPipeline::SetRenderer(renderer_);
    }
    std::shared_ptr<engine::NullRenderer> renderer_;
};

// A window at a fixed place with one button; remembers where the button is and whether it was pressed.
struct Panel {
    // Button corners in ImGui's coordinates, with y counted down from the top. Both are zero until
    // Gui has run once, so a frame must pass before aiming at them.
    ImVec2 min, max;
    int presses = 0;
    int frames = 0;
    void Gui() {
        ++frames;
        // Position and size are forced on every call, so a point worked out from one frame still
        // hits the button in a later one.
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(300, 200));
        ImGui::Begin("Panel");
        ImGui::Text("hello");
        if (ImGui::Button("press", ImVec2(120, 40))) ++presses;
        // GetItemRectMin and GetItemRectMax describe the last submitted item, so they must
        // directly follow the button.
        min = ImGui::GetItemRectMin();
        max = ImGui::GetItemRectMax();
        ImGui::End();
    }
};

}  // namespace

TEST_F(ImGuiLayerTest, AFrameWithOneWindowDrawsTexturedMeshes) {
    Panel panel;
    ImGuiLayer::AddGui("panel", [&] { panel.Gui(); });
    RunFrames(2);
    EXPECT_EQ(panel.frames, 2);
    const size_t meshes = renderer_->Count(DrawKind::Mesh);
    EXPECT_GT(meshes, 0u);
    // The draw command count matches the meshes held after the second frame, while the frame
    // counter adds up: two runs give 2.
    EXPECT_EQ(ImGuiLayer::LastFrame().drawCommands, static_cast<int>(meshes));
    EXPECT_EQ(ImGuiLayer::LastFrame().frames, 2);
    bool fontTexture = false;
    for (const auto& c : renderer_->Commands())
        if (c.kind == DrawKind::Mesh && c.texture.Valid() && c.texture.Name() == "imgui-font")
            fontTexture = true;
    EXPECT_TRUE(fontTexture);
    // Drawn in pixels, over everything else, with the state put back afterwards.
    EXPECT_EQ(renderer_->Transform().scaleX, 1.f);
}

TEST_F(ImGuiLayerTest, NothingRunsWithoutCallbacksOrWithoutARenderer) {
    RunFrames(1);
    EXPECT_EQ(renderer_->Count(DrawKind::Mesh), 0u);
    EXPECT_EQ(ImGuiLayer::LastFrame().frames, 0);

    // Frames without a renderer skip the callback and do not save the calls up: three such frames
    // and one normal frame give 1 call, not 4.
    RenderPipeline::SetRenderer(nullptr);
    int calls = 0;
    auto id = ImGuiLayer::AddWindow("w", [&] { ++calls; });
    RunFrames(3);
    EXPECT_EQ(calls, 0);
    RenderPipeline::SetRenderer(renderer_);
    RunFrames(1);
    EXPECT_EQ(calls, 1);
    ImGuiLayer::Remove(id);
    RunFrames(1);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(ImGuiLayer::Count(), 0u);
}

TEST_F(ImGuiLayerTest, MouseInputFromTheEnginePressesAButton) {
    Panel panel;
    ImGuiLayer::AddGui("panel", [&] { panel.Gui(); });
    RunFrames(2);
    ASSERT_GT(panel.max.x, panel.min.x);
    // Input is y up: the row counted from the top becomes height - 1 - row.
    const engine::Vec2 at{(panel.min.x + panel.max.x) / 2, H - 1 - (panel.min.y + panel.max.y) / 2};
    // The pointer moves before the button goes down, so ImGui has already seen it hovering. ImGui
    // reports a button press on release over the same item, hence press and release get frames of
    // their own.
    engine::Input::InjectMouseMove(at);
    RunFrames(2);
    EXPECT_TRUE(ImGuiLayer::WantsMouse());
    engine::Input::InjectMouseButton(engine::MouseButton::Left, true, at);
    RunFrames(2);
    engine::Input::InjectMouseButton(engine::MouseButton::Left, false, at);
    RunFrames(2);
    EXPECT_EQ(panel.presses, 1);

    // A click outside the button presses nothing.
    const engine::Vec2 away{600, 100};
    // With y up, (600, 100) is row 1280 - 1 - 100 = 1179 from the top, clear of the whole 300 x
    // 200 window and not just of its button. WantsMouse therefore becomes false too.
    engine::Input::InjectMouseButton(engine::MouseButton::Left, true, away);
    RunFrames(2);
    engine::Input::InjectMouseButton(engine::MouseButton::Left, false, away);
    RunFrames(2);
    EXPECT_EQ(panel.presses, 1);
    EXPECT_FALSE(ImGuiLayer::WantsMouse());
}

TEST_F(ImGuiLayerTest, SkinScrollBarWidthReachesTheStyle) {
    float seen = 0;
    // Set before the first frame, so the value has to reach the ImGui style before the callback
    // reads it there.
    ImGuiLayer::SetScrollbarSize(40);
    ImGuiLayer::AddGui("skin", [&] { seen = ImGui::GetStyle().ScrollbarSize; });
    RunFrames(1);
    EXPECT_FLOAT_EQ(seen, 40.f);
    EXPECT_FLOAT_EQ(ImGuiLayer::ScrollbarSize(), 40.f);
}

TEST_F(ImGuiLayerTest, AThrowingCallbackIsLoggedAndTheFrameGoesOn) {
    int after = 0;
    ImGuiLayer::AddGui("bad", [] {
        // This window is never ended because the throw skips the rest of the callback. The next
        // callback must still run in both frames, and the frame must still produce meshes.
        ImGui::Begin("left open");
        throw std::runtime_error("broken panel");
    });
    ImGuiLayer::AddWindow("good", [&] { ++after; });
    RunFrames(2);
    EXPECT_EQ(after, 2);
    EXPECT_TRUE(LogLines().Contains("Exception in GUI 'bad': broken panel", engine::LogLevel::Error));
    EXPECT_GT(renderer_->Count(DrawKind::Mesh), 0u);
}

TEST_F(ImGuiLayerTest, CallbacksMayRemoveThemselves) {
    int calls = 0;
    ImGuiLayer::Id id = 0;
    // The lambda reads id by reference. It is assigned when AddGui returns, and the callback first
    // runs in a later frame, so Remove gets the real id from inside the running callback.
    id = ImGuiLayer::AddGui("once", [&] {
        ++calls;
        ImGuiLayer::Remove(id);
    });
    RunFrames(3);
    EXPECT_EQ(calls, 1);
}

namespace {
struct CountingGui : ui::ImGuiComponent {
    int calls = 0;
    void OnGui() override { ++calls; }
};
}  // namespace

TEST_F(ImGuiLayerTest, ComponentDrawsWhileEnabled) {
    auto& gui = engine::GameObject::Create("fps").AddComponent<CountingGui>();
    RunFrames(2);
    EXPECT_EQ(gui.calls, 2);
    gui.SetEnabled(false);
    RunFrames(2);
    EXPECT_EQ(gui.calls, 2);
    gui.SetEnabled(true);
    RunFrames(1);
    EXPECT_EQ(gui.calls, 3);
    // Destroying the object also takes its callback out of the layer, so the count is back to zero
    // after the next frame.
    engine::GameObject::Destroy(gui.GetGameObject());
    RunFrames(1);
    EXPECT_EQ(ImGuiLayer::Count(), 0u);
}

TEST_F(ImGuiLayerTest, SoftwareRendererShowsTheWindow) {
    // The last argument, 0, keeps a video driver already chosen in the environment. The variable
    // must be set before SDL's video subsystem starts, as that is when it is read.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    std::shared_ptr<engine::SdlRenderer> sdl = engine::SdlRenderer::CreateSoftware(320, 240);
    ASSERT_TRUE(sdl);
    RenderPipeline::SetRenderer(sdl);
    RenderPipeline::SetBackground(engine::Color::Black());
    ImGuiLayer::AddGui("panel", [] {
        ImGui::SetNextWindowPos(ImVec2(10, 10));
        ImGui::SetNextWindowSize(ImVec2(200, 100));
        ImGui::PushStyleColor(ImGuiCol_WindowBg, IM_COL32(255, 255, 255, 255));
        ImGui::Begin("white");
        ImGui::End();
        ImGui::PopStyleColor();
    });
    RunFrames(2);
    engine::Image frame;
    ASSERT_TRUE(sdl->ReadPixels(frame));
    // The window spans x 10 to 210 and y 10 to 110 from the top. Row 80 lies below its title bar,
    // where the opaque white background shows unblended.
    EXPECT_EQ(frame.At(100, 80), (engine::Rgba8{255, 255, 255, 255}));  // inside the window's body
    EXPECT_EQ(frame.At(300, 200), (engine::Rgba8{0, 0, 0, 255}));       // outside it
    EXPECT_GT(sdl->LastFrameStats().drawCalls, 0);
    RenderPipeline::SetRenderer(nullptr);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

#endif  // KEYRUN_HAVE_IMGUI
