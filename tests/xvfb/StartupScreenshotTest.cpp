// The app's start in a real window: the first scene, the splash screen loading, the home screen, and a
// song tapped there opening the play screen, with a screenshot of each. Pictures go to $KEYRUN_SCREENSHOT_DIR (build/screenshots by default).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "game/play/MainGameSceneController.h"
#include "game/screens/GameScenes.h"
#include "game/screens/HomeSceneController.h"
#include "game/screens/KeyrunSceneManager.h"
#include "game/screens/SplashScreenController.h"
#include "platform/engine/Application.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/Paths.h"
#include "platform/engine/Resources.h"
#include "platform/engine/ScreenCapture.h"
#include "platform/engine/Window.h"
#include "platform/ui/Widget.h"
#include "tests/support/WorldFixture.h"

namespace {

std::filesystem::path ScreenshotDir() {
    const char* dir = std::getenv("KEYRUN_SCREENSHOT_DIR");
    return dir && *dir ? std::filesystem::path(dir) : std::filesystem::path("build/screenshots");
}

class StartupScreenshotTest : public testsupport::WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        engine::WindowOptions options;
        options.title = "keyrun start-up screenshots";
        options.width = 540;
        options.height = 960;
        options.vsync = false;
        if (!engine::Window::Open(options)) GTEST_SKIP() << "no window can be opened here";
        opened = true;
        engine::Application::SetInternetReachability(engine::NetworkReachability::NotReachable);
        engine::Resources::SetSearchPaths({engine::Paths::AssetsPath(), engine::Paths::GeneratedAssetsPath()});
    }
    void TearDown() override {
        RunFrames(1);
        if (opened) engine::Window::Close();
        WorldFixture::TearDown();
    }

    void Shot(const std::string& name) {
        RunFrames(1);
        auto png = engine::ScreenCapture::CaptureScreenshotPng();
        ASSERT_TRUE(png.Ok()) << png.error;
        const auto dir = ScreenshotDir();
        std::filesystem::create_directories(dir);
        std::ofstream out(dir / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(png.bytes.data()), static_cast<std::streamsize>(png.bytes.size()));
        ASSERT_TRUE(out.good()) << name;
    }

    bool opened = false;
};

TEST_F(StartupScreenshotTest, SplashThenHomeThenASong) {
    Nuvo::Keyrun::RegisterGameScenes();
    Nuvo::Keyrun::MainGameSceneController::RegisterScene();
    auto* nav = Nuvo::Keyrun::BuildFirstScene().GetComponent<Nuvo::Keyrun::KeyrunSceneManager>();
    RunFrames(60);  // one second: the bar shows the first steps
    ASSERT_EQ(nav->CurrentScreen(), "SplashScreen");
    Shot("startup_01_splash.png");
    ASSERT_TRUE(RunUntil([nav] { return nav->CurrentScreen() == "HomeUI" && !nav->IsBusy(); }, 6000));
    RunFrames(10);
    Shot("startup_02_home.png");

    auto* home = dynamic_cast<Nuvo::Keyrun::HomeSceneController*>(nav->FindScene("HomeUI"));
    ASSERT_NE(home, nullptr);
    ASSERT_FALSE(home->Rows().empty());
    engine::Input::InjectTap(1, ui::Widget::Of(*home->Rows()[0].root)->ScreenRect().Center());
    ASSERT_TRUE(RunUntil([nav] { return nav->CurrentScreen() == "MainGame" && !nav->IsBusy(); }, 120));
    RunFrames(90);
    Shot("startup_03_play.png");
}

}  // namespace
