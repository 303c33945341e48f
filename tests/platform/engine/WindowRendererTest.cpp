/*
 * Checks how an open SDL window and the render pipeline share one renderer. Opening the window
 * installs a renderer that wraps the window's native one, and a frame then draws a camera's
 * background into it. Closing takes that renderer out again, unless something else was installed
 * in the meantime. The fixture chooses the video driver before a window opens, and the tests read
 * single pixels back to see who drew last.
 */
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>

#include "platform/engine/Camera.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Window.h"
#include "platform/engine/WindowRenderer.h"
#include "platform/engine/render/RenderPipeline.h"
#include "platform/engine/render/SdlRenderer.h"
#include "tests/support/WorldFixture.h"

namespace {

using namespace engine;

class WindowRendererTest : public testsupport::WorldFixture {
protected:
    void SetUp() override {
        // The last argument 0 keeps a driver already set in the environment; dummy is just the
        // fallback.
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        unsetenv("KEYRUN_WINDOW_SIZE");
        WorldFixture::SetUp();
    }
    static std::array<int, 3> PixelAt(int x, int y) {
        Uint8 rgba[4] = {};
        SDL_Rect r{x, y, 1, 1};
        EXPECT_EQ(SDL_RenderReadPixels(Window::NativeRenderer(), &r, SDL_PIXELFORMAT_RGBA32, rgba, 4), 0);
        return {rgba[0], rgba[1], rgba[2]};
    }
};

TEST_F(WindowRendererTest, OpenWindowDrawsThePipelineAndClosingTakesItOut) {
    EXPECT_EQ(RenderPipeline::Current(), nullptr) << "headless: no renderer";
    ASSERT_TRUE(Window::Open()) << SDL_GetError();
    ASSERT_NE(WindowRenderer::Current(), nullptr);
    EXPECT_EQ(RenderPipeline::Current(), WindowRenderer::Current());
    EXPECT_EQ(WindowRenderer::Current()->Native(), Window::NativeRenderer());

    // A camera's background reaches the window, and the window does not clear over it.
    Window::SetClearColor(Color(1, 0, 0));
    auto& o = GameObject::Create("camera");
    auto& cam = o.AddComponent<Camera>();
    cam.SetBackgroundColor(Color(0, 0, 1));
    EXPECT_EQ(cam.ScreenSize(), (Vec2{float(Window::Width()), float(Window::Height())}));
    RunFrames(1);
    // Blue is the camera's colour and red the window's, so a red pixel would mean the window
    // cleared after the camera drew.
    EXPECT_EQ(PixelAt(5, 5), (std::array<int, 3>{0, 0, 255}));

    Window::Close();
    EXPECT_EQ(WindowRenderer::Current(), nullptr);
    EXPECT_EQ(RenderPipeline::Current(), nullptr);
    RunFrames(1);  // nothing left to draw with, nothing breaks
}

TEST_F(WindowRendererTest, ARendererATestInstalledIsLeftAlone) {
    ASSERT_TRUE(Window::Open());
    auto mine = std::shared_ptr<SdlRenderer>(SdlRenderer::CreateSoftware(20, 20));
    RenderPipeline::SetRenderer(mine);
    Window::Close();
    EXPECT_EQ(RenderPipeline::Current(), mine.get());
    // The pipeline's renderer is static state, so it is reset here to keep this one out of later
    // tests.
    RenderPipeline::SetRenderer(nullptr);
}

}  // namespace
