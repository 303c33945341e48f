#pragma once
// A real window for the screenshot tests (540x960, no vsync) and the saving of its pictures. Pictures go
// to $KEYRUN_SCREENSHOT_DIR, build/screenshots when that is unset.
//
//   RealWindow window;
//   if (!window.Open("keyrun ... screenshots")) GTEST_SKIP() << RealWindow::NO_WINDOW;
//   ...
//   ASSERT_TRUE(RealWindow::SaveScreenshot("name.png"));
//   window.Close();  // only closes what Open opened
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/engine/Math.h"
#include "tests/support/WorldFixture.h"

namespace testsupport {

class RealWindow {
public:
    static constexpr const char* NO_WINDOW = "no window can be opened here";

    static std::filesystem::path ScreenshotDir();

    // False when no window can be opened here; the test then skips.
    bool Open(const std::string& title);
    void Close();
    bool IsOpen() const { return opened_; }

    // The window's size in pixels.
    static engine::Vec2 Pixels();
    // Offline, with the shipped and the generated assets on the search path.
    static void UseShippedAssetsOffline();
    // Captures the screen as it was last drawn and writes it as ScreenshotDir()/name; with `withGui` the
    // immediate-mode GUI drawn over it too.
    static ::testing::AssertionResult SaveScreenshot(const std::string& name, bool withGui = false);

private:
    bool opened_ = false;
};

// A world with a real window, offline on the shipped assets. A test's SetUp calls OpenWindow first and
// returns at once when IsSkipped().
class RealWindowTest : public WorldFixture {
protected:
    void OpenWindow(const std::string& title);
    void TearDown() override;
    // One more frame, then the screen as drawn, saved as `name`.
    void Shot(const std::string& name, bool withGui = false);

    RealWindow window;
};

}  // namespace testsupport
