/*
 * Checks the frame-rate overlay in three ways: its fields after waking, its smoothing arithmetic,
 * and the pixels it draws. Visibility goes through a static switch that acts on the instance that
 * woke last, so the tests create the component first and then call SetVisible. The screen size is
 * a static override, set for each test and cleared afterwards.
 */
#include "tools/FPS.h"

#include <gtest/gtest.h>

#include <optional>

#include "platform/engine/GameObject.h"
#include "platform/ui/Canvas.h"
#include "tests/support/WorldFixture.h"

namespace {

class FPSTest : public testsupport::WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        ui::Canvas::SetScreenSize(engine::Vec2{1080, 1920});
    }
    void TearDown() override {
        // Cleared here so that the override does not leak into tests of other fixtures.
        ui::Canvas::SetScreenSize(std::nullopt);
        WorldFixture::TearDown();
    }
};

TEST_F(FPSTest, WakesHiddenSizedToTheScreenAndSmoothsOnlyWhileShown) {
    auto& fps = engine::GameObject::Create("FPS").AddComponent<FPS>();
    EXPECT_EQ(FPS::Instance(), &fps);
    EXPECT_FALSE(fps.Enabled());
    EXPECT_EQ(fps.w, 1080);
    EXPECT_EQ(fps.h, 1920);
    // Two percent of the screen height: 1920 * 2 / 100 is 38.4, cut to 38.
    EXPECT_EQ(fps.rect.height, 38);
    EXPECT_EQ(fps.style.fontSize, 38);
    EXPECT_EQ(fps.style.r, 1);
    EXPECT_EQ(fps.style.g, 0);

    RunFrames(30);
    EXPECT_EQ(fps.deltaTime, 0);
    FPS::SetVisible(true);
    // Each frame closes a tenth of the gap, so after 120 frames 0.9^120 of it is left, far too
    // little to change the rounded 16.7 ms.
    RunFrames(120);
    EXPECT_EQ(fps.Text(), "16.7 ms (60 fps)");
    FPS::SetVisible(false);
    const float held = fps.deltaTime;
    // Steps of 100 ms would move the average at once if smoothing still ran while hidden.
    RunFrames(30, 1.0 / 10);
    EXPECT_EQ(fps.deltaTime, held);
}

TEST_F(FPSTest, SmoothingMovesATenthOfTheWayEachFrame) {
    auto& fps = engine::GameObject::Create("FPS").AddComponent<FPS>();
    fps.Smooth(0.1f);
    // From 0, a tenth of 0.1 gives 0.01; the next call adds a tenth of the remaining 0.09, giving
    // 0.019.
    EXPECT_FLOAT_EQ(fps.deltaTime, 0.01f);
    fps.Smooth(0.1f);
    EXPECT_FLOAT_EQ(fps.deltaTime, 0.019f);
    EXPECT_EQ(FPS().Text(), "0.0 ms (0 fps)");  // before any frame: no division by zero
}

TEST_F(FPSTest, TheLastOneToWakeIsTheOneSwitched) {
    auto& first = engine::GameObject::Create("A").AddComponent<FPS>();
    auto& second = engine::GameObject::Create("B").AddComponent<FPS>();
    FPS::SetVisible(true);
    EXPECT_FALSE(first.Enabled());
    EXPECT_TRUE(second.Enabled());
    engine::GameObject::Destroy(second.GetGameObject());
    // The frame lets the destruction finish before the switch is used again.
    RunFrames(1);
    FPS::SetVisible(true);  // none left to switch
    EXPECT_FALSE(first.Enabled());
}

}  // namespace

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/engine/render/ImageCodec.h"
#include "tests/support/SoftwareRenderTarget.h"

namespace {

TEST_F(FPSTest, RenderedOverlayIsRedTextInTheTopLeftCorner) {
    constexpr int W = 540, H = 960;
    testsupport::SoftwareRenderTarget target(W, H);
    ASSERT_TRUE(target.Ok());
    if (!ui::ImGuiLayer::Available()) GTEST_SKIP() << "built without the GUI library";
    ui::Canvas::SetScreenSize(engine::Vec2{W, H});
    engine::GameObject::Create("FPS").AddComponent<FPS>();
    FPS::SetVisible(true);
    RunFrames(60);
    const auto& image = target.RenderFrame();
    int red = 0, elsewhere = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const auto p = image.At(x, y);
            // The text band is 960 * 2 / 100 = 19 rows plus 4 of slack, so red in rows 0 to 22
            // counts as overlay and red from row 23 down as stray.
            if (p.r > 180 && p.g < 80 && p.b < 80) (y < H * 2 / 100 + 4 ? red : elsewhere)++;
        }
    EXPECT_GT(red, 20);
    EXPECT_EQ(elsewhere, 0);
    const char* env = std::getenv("KEYRUN_SCREENSHOT_DIR");
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    // An empty variable counts as unset; the picture then goes to a screenshots folder beside the
    // executable's own folder.
    const auto dir = env && *env ? std::filesystem::path(env) : exe.parent_path().parent_path() / "screenshots";
    std::filesystem::create_directories(dir);
    const auto png = engine::ImageCodec::EncodePng(image);
    std::ofstream(dir / "fps_overlay.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.bytes.data()), std::streamsize(png.bytes.size()));
}

}  // namespace
