// The app's start in a real window: the first scene, the splash screen loading, the home screen, and a
// song tapped there opening the play screen, with a screenshot of each. Pictures go to $KEYRUN_SCREENSHOT_DIR (build/screenshots by default).
#include <gtest/gtest.h>

#include <string>

#include "game/play/GameConsts.h"
#include "game/play/MainGameSceneController.h"
#include "game/screens/GameScenes.h"
#include "game/screens/HomeSceneController.h"
#include "game/screens/KeyrunSceneManager.h"
#include "game/screens/SplashScreenController.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/DateTime.h"
#include "platform/engine/Input.h"
#include "platform/engine/Prefs.h"
#include "platform/ui/Widget.h"
#include "tests/game/screens/MenuSteps.h"
#include "tests/support/WorldFixture.h"
#include "tests/xvfb/RealWindow.h"

namespace {

class StartupScreenshotTest : public testsupport::RealWindowTest {
protected:
    void SetUp() override { OpenWindow("keyrun start-up screenshots"); }
};

TEST_F(StartupScreenshotTest, SplashThenHomeThenASong) {
    // Today's daily reward is taken already, so no popup covers the song rows.
    menusteps::TakeTodaysDailyReward();
    Nuvo::Keyrun::RegisterGameScenes();
    Nuvo::Keyrun::MainGameSceneController::RegisterScene();
    auto* nav = Nuvo::Keyrun::BuildFirstScene().GetComponent<Nuvo::Keyrun::KeyrunSceneManager>();
    RunFrames(60);  // one second: the bar shows the first steps
    ASSERT_EQ(nav->CurrentScreen(), "SplashScreen");
    Shot("startup_01_splash.png");
    ASSERT_TRUE(RunUntil([nav] { return nav->CurrentScreen() == "HomeUI" && !nav->IsBusy(); }, 6000));
    RunFrames(60);  // the tab's slide-in ends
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
