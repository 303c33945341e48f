// The developer tools of a debug build opened from the running program in a real window: the panel (F1),
// its update and rate-me checks with their popups, the frame-rate overlay (F2) and the achievement example
// (F3), with a screenshot of each.
#include <gtest/gtest.h>

#include <string>

#include "framework/GlobalContext.h"
#include "game/play/GameConsts.h"
#include "game/play/MainGameSceneController.h"
#include "game/screens/AppUpdatePopup.h"
#include "game/screens/GameScenes.h"
#include "game/screens/HomeSceneController.h"
#include "game/screens/KeyrunSceneManager.h"
#include "game/screens/RateMePopup.h"
#include "game/screens/ThankYouPopup.h"
#include "platform/engine/Application.h"
#include "platform/engine/DateTime.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/Prefs.h"
#include "platform/ui/ImGuiLayer.h"
#include "tests/game/screens/PopupTestKit.h"
#include "tests/game/screens/MenuSteps.h"
#include "tests/support/WorldFixture.h"
#include "tests/xvfb/RealWindow.h"
#include "tools/DeveloperTools.h"
#include "tools/ExampleAchievement.h"
#include "tools/FPS.h"
#include "tools/TestFeatures.h"

namespace {

using engine::GameObject;

// Drives the developer tools with injected keys and named button presses, and checks after each
// step which panel, popup, overlay or example is present. SetUp builds the first scene itself,
// creates the tools without options and waits for a settled home screen. The first test is one
// long sequence in which a key pressed again closes what it opened, so its steps depend on their
// order. The second creates further DeveloperTools with every option set and changes the debug
// settings between them. Input takes effect as frames run, so the helpers follow each injection
// with RunFrames.
class DeveloperToolsScreenshotTest : public testsupport::RealWindowTest {
protected:
    void SetUp() override {
        OpenWindow("keyrun developer tools screenshots");
        // A skip inside OpenWindow returns only from OpenWindow, so without this check SetUp would
        // go on to build scenes with no window.
        if (IsSkipped()) return;
        menusteps::TakeTodaysDailyReward();
        Nuvo::Keyrun::RegisterGameScenes();
        Nuvo::Keyrun::MainGameSceneController::RegisterScene();
        nav = Nuvo::Keyrun::BuildFirstScene().GetComponent<Nuvo::Keyrun::KeyrunSceneManager>();
        tools = &DeveloperTools::Create();
        // A time-out here is a fatal failure in SetUp, so the test body does not run against a
        // half-loaded home screen.
        ASSERT_TRUE(RunUntil([this] { return nav->CurrentScreen() == "HomeUI" && !nav->IsBusy(); }, 6000));
        RunFrames(60);
    }
    // Hides the base Shot to switch the immediate-mode GUI on in the capture; the panel is drawn
    // there and would be absent from a default screenshot.
    void Shot(const std::string& name) { RealWindowTest::Shot(name, true); }
    // Holds the key for one frame and leaves it released for another, so the next press of the
    // same key starts from a released key.
    void PressKey(engine::Key key) {
        engine::Input::InjectKey(key, true);
        RunFrames(1);
        engine::Input::InjectKey(key, false);
        RunFrames(1);
    }
    // Returns the object only if exactly one is found; none and several both give null, so a popup
    // opened twice fails the check as well.
    template <class T>
    T* ShownOne() {
        auto shown = GameObject::FindObjectsOfType<T>();
        return shown.size() == 1 ? shown[0] : nullptr;
    }
    // The button is a child path below the popup, such as "Card/Cancel". A missing one records a
    // failure and ends only this helper; the calling test carries on.
    void TapThrough(Vantor::BasePopup& popup, const std::string& button) {
        GameObject* at = popup.GetGameObject().FindChild(button);
        ASSERT_NE(at, nullptr) << button;
        testsupport::TapCentre(*at);
        RunFrames(2);
    }

    Nuvo::Keyrun::KeyrunSceneManager* nav = nullptr;
    DeveloperTools* tools = nullptr;
};

TEST_F(DeveloperToolsScreenshotTest, KeysOpenThePanelItsPopupsTheOverlayAndTheExample) {
    ASSERT_TRUE(Vantor::GlobalContext::Environment().isDebugBuild);  // the shipped settings
    ASSERT_EQ(tools->Panel(), nullptr);
    // The first press creates the panel. The pointer taken next is good until the key is pressed
    // again, after which Panel() is null.
    PressKey(DeveloperTools::PANEL_KEY);
    auto* panel = tools->Panel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->Page(), Vantor::TestFeatures::PageEnum::None);
    Shot("devtools_01_panel.png");
    // Read after the shot, which has run another frame, so it shows that the open panel really
    // produced GUI drawing.
    EXPECT_GT(ui::ImGuiLayer::LastFrame().drawCommands, 0);

    ASSERT_TRUE(panel->Press("Test AppUpdate offer"));
    RunFrames(2);
    auto* update = ShownOne<Nuvo::Keyrun::AppUpdatePopup>();
    ASSERT_NE(update, nullptr);
    Shot("devtools_02_app_update.png");
    TapThrough(*update, "Card/Cancel");
    EXPECT_EQ(ShownOne<Nuvo::Keyrun::AppUpdatePopup>(), nullptr);

    ASSERT_TRUE(panel->Press("Test RateMe"));
    RunFrames(2);
    auto* rateMe = ShownOne<Nuvo::Keyrun::RateMePopup>();
    ASSERT_NE(rateMe, nullptr);
    Shot("devtools_03_rate_me.png");
    TapThrough(*rateMe, "Card/Accept");
    // At 60 frames a second, 70 frames are about 1.17 seconds, just past the one-second delay.
    RunFrames(70);  // the thanks come a second later
    auto* thanks = ShownOne<Nuvo::Keyrun::ThankYouPopup>();
    ASSERT_NE(thanks, nullptr);
    Shot("devtools_04_thank_you.png");
    TapThrough(*thanks, "Card/Accept");

    PressKey(DeveloperTools::PANEL_KEY);
    EXPECT_EQ(tools->Panel(), nullptr);

    PressKey(DeveloperTools::FPS_KEY);
    ASSERT_NE(FPS::Instance(), nullptr);
    EXPECT_TRUE(FPS::Instance()->IsActiveAndEnabled());
    RunFrames(60);
    EXPECT_GT(FPS::Instance()->deltaTime, 0.0f);
    Shot("devtools_05_fps.png");

    PressKey(DeveloperTools::ACHIEVEMENT_KEY);
    auto* example = tools->Example();
    ASSERT_NE(example, nullptr);
    EXPECT_TRUE(example->achbanner);
    Shot("devtools_06_achievement_example.png");
    // The overlay is only switched off: FPS::Instance() still exists and reports inactive, whereas
    // Panel() and Example() return to null when closed.
    PressKey(DeveloperTools::FPS_KEY);
    EXPECT_FALSE(FPS::Instance()->IsActiveAndEnabled());
    PressKey(DeveloperTools::ACHIEVEMENT_KEY);
    EXPECT_EQ(tools->Example(), nullptr);
}

TEST_F(DeveloperToolsScreenshotTest, OptionsOpenEachAtStartAndNothingOpensWithoutTheDebugFlag) {
    // ParseOption returns whether it knows the argument and adds to the same Options, so three
    // calls leave all three tools requested.
    DeveloperTools::Options open;
    EXPECT_TRUE(DeveloperTools::ParseOption("--dev-panel", open));
    EXPECT_TRUE(DeveloperTools::ParseOption("--fps", open));
    EXPECT_TRUE(DeveloperTools::ParseOption("--achievement-example", open));
    EXPECT_FALSE(DeveloperTools::ParseOption("--other", open));
    auto& started = DeveloperTools::Create(open);
    RunFrames(2);
    EXPECT_NE(started.Panel(), nullptr);
    EXPECT_TRUE(started.FpsVisible());
    EXPECT_NE(started.Example(), nullptr);

    auto release = Vantor::EnvironmentVariables::Load();
    ASSERT_NE(release, nullptr);
    release->isDebugBuild = false;
    Vantor::GlobalContext::SetEnvironment(release);
    // Gets the same full options as before, so an empty result comes from the cleared flag and not
    // from a missing request. The panel and the overlay are also tried by key.
    auto& locked = DeveloperTools::Create(open);
    PressKey(DeveloperTools::PANEL_KEY);
    PressKey(DeveloperTools::FPS_KEY);
    EXPECT_EQ(locked.Panel(), nullptr);
    EXPECT_FALSE(locked.FpsVisible());
    EXPECT_EQ(locked.Example(), nullptr);

    // A release build has none either, whatever the settings say.
    release->isDebugBuild = true;
    // The environment flag is true again here, so this override alone has to keep the tools shut.
    engine::Application::SetDebugBuildOverride(false);
    auto& shipped = DeveloperTools::Create(open);
    PressKey(DeveloperTools::PANEL_KEY);
    EXPECT_EQ(shipped.Panel(), nullptr);
    EXPECT_FALSE(shipped.FpsVisible());
    // The override is set through a static call and does not end with this test's objects, so it
    // is cleared here.
    engine::Application::SetDebugBuildOverride(std::nullopt);
}

}  // namespace
