/*
 * Opens a window for a test, points the engine at the assets offline and writes the drawn frame as
 * a PNG. RealWindowTest sets up the world first, then the window and the assets, and on the way
 * down closes the window before the world. If no window opens, the test is skipped.
 */
#include "tests/xvfb/RealWindow.h"

#include <cstdlib>
#include <fstream>
#include <limits>

#include "platform/engine/Application.h"
#include "platform/engine/Paths.h"
#include "platform/engine/Resources.h"
#include "platform/engine/ScreenCapture.h"
#include "platform/engine/Window.h"

namespace testsupport {

std::filesystem::path RealWindow::ScreenshotDir() {
    const char* dir = std::getenv("KEYRUN_SCREENSHOT_DIR");
    // An empty variable counts as unset. The fallback is relative, so it depends on the working
    // directory.
    return dir && *dir ? std::filesystem::path(dir) : std::filesystem::path("build/screenshots");
}

bool RealWindow::Open(const std::string& title) {
    engine::WindowOptions options;
    options.title = title;
    options.width = 540;
    options.height = 960;
    options.vsync = false;
    opened_ = engine::Window::Open(options);
    return opened_;
}

void RealWindow::Close() {
    // TearDown also runs for a skipped test, where Open has failed; opened_ is then false and the
    // engine's window is left alone.
    if (!opened_) return;
    engine::Window::Close();
    opened_ = false;
}

engine::Vec2 RealWindow::Pixels() {
    return {static_cast<float>(engine::Window::Width()), static_cast<float>(engine::Window::Height())};
}

void RealWindow::UseShippedAssetsOffline() {
    engine::Application::SetInternetReachability(engine::NetworkReachability::NotReachable);
    engine::Resources::SetSearchPaths({engine::Paths::AssetsPath(), engine::Paths::GeneratedAssetsPath()});
}

::testing::AssertionResult RealWindow::SaveScreenshot(const std::string& name, bool withGui) {
    auto png = withGui ? engine::ScreenCapture::CaptureScreenshotPng(std::numeric_limits<int>::max() - 1)
                       : engine::ScreenCapture::CaptureScreenshotPng();
    if (!png.Ok()) return ::testing::AssertionFailure() << name << ": " << png.error;
    const auto dir = ScreenshotDir();
    // An output stream does not create folders, so missing ones are made first; existing ones are
    // no error.
    std::filesystem::create_directories(dir);
    std::ofstream out(dir / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(png.bytes.data()), static_cast<std::streamsize>(png.bytes.size()));
    // A failed open already marks the stream as bad, so this one check covers opening as well as
    // writing.
    if (!out.good()) return ::testing::AssertionFailure() << name << ": could not be written";
    return ::testing::AssertionSuccess();
}

void RealWindowTest::OpenWindow(const std::string& title) {
    WorldFixture::SetUp();
    // The skip leaves this function before the assets are set, and the calling SetUp must test
    // IsSkipped() itself.
    if (!window.Open(title)) GTEST_SKIP() << RealWindow::NO_WINDOW;
    RealWindow::UseShippedAssetsOffline();
}

void RealWindowTest::TearDown() {
    RunFrames(1);
    window.Close();
    WorldFixture::TearDown();
}

void RealWindowTest::Shot(const std::string& name, bool withGui) {
    RunFrames(1);
    // On failure the message carries the file name and the reason; only Shot returns, and the test
    // goes on.
    ASSERT_TRUE(RealWindow::SaveScreenshot(name, withGui));
}

}  // namespace testsupport
