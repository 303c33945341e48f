// The developer panel of the desktop program started as it starts itself (every start-up hook, the
// framework root, the scenes) with --dev-panel, in a real window: its pages of the framework services.
#include <gtest/gtest.h>

#include <string>

#include "game/play/GameConsts.h"
#include "game/play/MainGameSceneController.h"
#include "game/screens/HomeSceneController.h"
#include "platform/android/desktop/LocalNotificationStandIn.h"
#include "platform/engine/DateTime.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/Prefs.h"
#include "platform/ui/SceneNavigator.h"
#include "tests/game/screens/MenuSteps.h"
#include "tests/support/WorldFixture.h"
#include "tests/xvfb/RealWindow.h"
#include "tools/DeveloperTools.h"
#include "tools/KeyrunApp.h"
#include "tools/TestFeatures.h"

namespace {

class DeveloperPanelPagesTest : public testsupport::RealWindowTest {
protected:
    void SetUp() override {
        OpenWindow("keyrun developer panel pages");
        if (IsSkipped()) return;
        menusteps::TakeTodaysDailyReward();
        DeveloperTools::Options open;
        open.panel = true;
        KeyrunApp::RegisterAll(open);
        Nuvo::Keyrun::MainGameSceneController::RegisterScene();
        engine::Engine::Boot();
        ASSERT_TRUE(RunUntil(
            [] {
                auto* nav = ui::SceneNavigator::Instance();
                return nav && nav->CurrentScreen() == "HomeUI" && !nav->IsBusy();
            },
            6000));
        RunFrames(60);
        tools = engine::GameObject::FindObjectOfType<DeveloperTools>();
        ASSERT_NE(tools, nullptr);
        ASSERT_NE(tools->Panel(), nullptr);
    }
    void Shot(const std::string& name) { RealWindowTest::Shot(name, true); }

    DeveloperTools* tools = nullptr;
};

// The panel's pages of the framework services, opened from the running program: progression unlocks,
// the device account, leaderboards, screen recording with its share, the screen share and the test
// notification of a lost focus, each with a screenshot and the log lines it writes.
TEST_F(DeveloperPanelPagesTest, ServicePagesOpenFromTheRunningProgram) {
    auto* panel = tools->Panel();
    ASSERT_NE(panel, nullptr);
    using Page = Vantor::TestFeatures::PageEnum;
    auto open = [&](const char* button, Page page) {
        ASSERT_TRUE(panel->Press("Back") || panel->Page() == Page::None);
        ASSERT_TRUE(panel->Press(button)) << button;
        EXPECT_EQ(panel->Page(), page) << button;
        RunFrames(2);
    };

    open("Test Progression >", Page::Progression);
    ASSERT_TRUE(panel->Press("Add type 0 progress"));
    EXPECT_TRUE(LogLines().Contains("0 progression = 1"));
    EXPECT_TRUE(LogLines().Contains("itemType = 0, item id = 0, is unlocked = "));
    EXPECT_TRUE(LogLines().Contains("unlock type 0, unlocked = "));
    Shot("devtools_07_progression.png");

    open("Test VtAuthentication >", Page::Authentication);
    ASSERT_TRUE(panel->Press("Create with Udid"));
    ASSERT_TRUE(panel->Press("Login with Udid"));
    // The maker's servers are not shipped: each request answers with its failure.
    EXPECT_TRUE(WaitFor([this] { return LogLines().Contains("#CreateWithUdid: ") && LogLines().Contains("#LoginWithUdid: "); }, 40));
    Shot("devtools_08_authentication.png");

    // The shared data's page: without a signed-in device account the cloud copy says so.
    open("Test CloudSave >", Page::CloudSave);
    ASSERT_TRUE(panel->Press("Upload cloud save"));
    ASSERT_TRUE(panel->Press("Download cloud save"));
    EXPECT_TRUE(LogLines().Contains("Vantor cloud save uploading failed, error = client is not logged in"));
    EXPECT_TRUE(LogLines().Contains("Vantor cloud save downloading failed, error = client is not logged in"));
    Shot("devtools_08b_cloud_save.png");

    open("Test Leaderboard >", Page::Leaderboard);
    ASSERT_TRUE(panel->Press("Upload score"));
    ASSERT_TRUE(panel->Press("Get all time"));
    EXPECT_TRUE(LogLines().Contains("SaveToLocal, score = 3800"));  // the local best is kept offline too
    EXPECT_TRUE(WaitFor([this] { return LogLines().Contains("Leaderboard download failed"); }, 40));
    Shot("devtools_09_leaderboard.png");

    open("Test ScreenRecording >", Page::ScreenRecording);
    ASSERT_TRUE(panel->Press("Enable screen recording"));
    RunFrames(2);
    ASSERT_TRUE(panel->Press("Start screen recording"));
    RunFrames(10);
    EXPECT_FALSE(panel->Press("Share video file"));  // drawn disabled while recording
    Shot("devtools_10_screen_recording.png");
    ASSERT_TRUE(panel->Press("Stop screen recording"));
    RunFrames(10);
    ASSERT_TRUE(panel->Press("Save video filename as test.mp4"));
    RunFrames(10);
    ASSERT_TRUE(panel->Press("Share video file"));
    EXPECT_TRUE(RunUntil([this] { return LogLines().Contains("#OnShareVideoComplete: method=desktop"); }, 120));
    Shot("devtools_11_screen_recording_stopped.png");

    ASSERT_TRUE(panel->Press("Back"));
    ASSERT_TRUE(panel->Press("Test ShareScreen"));
    EXPECT_TRUE(RunUntil([this] { return LogLines().Contains("#OnShareScreenComplete: method=desktop,completed=True"); }, 120));

    // The window loses the focus: a test notification comes five seconds later, over the panel.
    engine::Engine::SetFocused(false);
    RunFrames(2);
    EXPECT_TRUE(LogLines().Contains("#Add local notification"));
    auto notifications = android::LocalNotificationStandIn::Current();
    ASSERT_TRUE(notifications);
    EXPECT_TRUE(RunUntil([&] { return !notifications->Shown().empty(); }, 6 * 60));
    ASSERT_EQ(notifications->Shown().size(), 1u);
    EXPECT_EQ(notifications->Shown()[0].title, "Test Title");
    Shot("devtools_12_notification.png");
    engine::Engine::SetFocused(true);
    RunFrames(2);
    EXPECT_TRUE(LogLines().Contains("#Cancel all local notification"));
}

}  // namespace
