/*
 * Drives the settings screen inside a booted app: each test opens it from the home screen, taps
 * entries by object name, and reads the outcome from the audio manager, analytics events, log
 * lines and the navigator. SetUp has to reach home before Open can run, and Open fills the screen
 * pointer that Entry and the tests use. Waits between steps let screen and popup changes finish
 * before the next check.
 */
#include "game/screens/SettingSceneController.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "game/play/AudioManager.h"
#include "game/screens/ProjectConstants.h"
#include "game/screens/RateButton.h"
#include "game/screens/RatingPopUpController.h"
#include "game/screens/SceneManager.h"
#include "game/screens/UIToggleSprite.h"
#include "game/telemetry/AnalyticsHelper.h"
#include "platform/engine/Analytics.h"
#include "platform/engine/Input.h"
#include "platform/engine/render/ImageCodec.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/SceneNavigator.h"
#include "platform/ui/Scheduler.h"
#include "tests/game/screens/PopupTestKit.h"
#include "tests/game/screens/StartupWorld.h"
#include "tests/support/SoftwareRenderTarget.h"

namespace {

using engine::GameObject;
using Nuvo::Keyrun::SceneManager;
using Nuvo::Keyrun::SettingSceneController;
using ProjectConstants::Scenes;

// Searches depth first in child order, so a child's whole subtree is tried before its next
// sibling. The parent itself is not compared, and no match gives nullptr.
GameObject* FindChild(GameObject& parent, const std::string& name) {
    for (GameObject* child : parent.Children()) {
        if (child->Name() == name) return child;
        if (GameObject* found = FindChild(*child, name)) return found;
    }
    return nullptr;
}

class SettingScreenTest : public startuptest::StartupWorld {
protected:
    void SetUp() override {
        StartupWorld::SetUp();
        GameObject::Create("Analytics").AddComponent<Nuvo::Utils::AnalyticsHelper>();
        Boot();
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs without a home
        // screen.
        ASSERT_TRUE(ReachHome());
    }
    // A failed ASSERT here leaves only this helper, not the calling test. Calling it again looks
    // the screen up afresh.
    void Open() {
        SceneManager::Instance()->OpenScene(Scenes::SettingUI, {}, true, "");
        Wait(0.6);
        ASSERT_EQ(nav->CurrentScreen(), "SettingUI");
        screen = dynamic_cast<SettingSceneController*>(nav->FindScene("SettingUI"));
        ASSERT_NE(screen, nullptr);
    }
    void Tap(GameObject& object) {
        testsupport::TapCentre(object);
        RunFrames(3);
    }
    // Needs Open first, because the search starts at the screen's object. ASSERT cannot be used in
    // a function that returns a value, hence EXPECT.
    GameObject& Entry(const std::string& name) {
        GameObject* entry = FindChild(screen->GetGameObject(), name);
        EXPECT_NE(entry, nullptr) << name;
        return *entry;
    }
    // Counts recorded events by their "item" parameter alone, whatever the event name. Nothing
    // here clears the events, so counts add up over a test.
    static size_t Clicks(const std::string& item) {
        size_t n = 0;
        for (const auto& event : engine::Analytics::Events()) {
            const auto* value = event.params.Find("item");
            if (value && *value == engine::AnalyticsValue(item)) ++n;
        }
        return n;
    }

    SettingSceneController* screen = nullptr;
};

TEST_F(SettingScreenTest, TheSoundSwitchMutesTheEffectsAndLogsTheClick) {
    Open();
    auto* audio = Nuvo::Utils::AudioManager::Instance();
    // Gives the test a known start. The switch is the opposite of the mute flag: switch off means
    // MuteSFX is true.
    audio->SetMuteSFX(false);
    GameObject& sound = Entry("SoundSwitch");
    auto* toggle = sound.GetComponent<::UIToggleSprite>();
    ASSERT_NE(toggle, nullptr);
    EXPECT_TRUE(toggle->IsOn());
    Tap(sound);
    EXPECT_FALSE(toggle->IsOn());
    EXPECT_TRUE(audio->MuteSFX());
    EXPECT_EQ(Clicks("Mute sound: True"), 1u);
    Tap(sound);
    EXPECT_FALSE(audio->MuteSFX());
    // The item text carries the new mute state, so two taps give one event of each text, not two
    // of one.
    EXPECT_EQ(Clicks("Mute sound: False"), 1u);
}

TEST_F(SettingScreenTest, TheButtonsOpenTheirPopups) {
    Open();
    Tap(Entry("Rate"));
    Wait(0.5);
    EXPECT_EQ(nav->CurrentPopup(), ::RatingPopUpController::SCENE_NAME);
    EXPECT_EQ(Clicks("Rate in SETTING"), 1u);
    EXPECT_TRUE(LogLines().Contains("Interact_With_Menu choice=rate reward=none value=0"));
    // The popup has to be gone before the next tap, or it would still be the current popup.
    SceneManager::Instance()->CloseScene();
    Wait(0.5);

    Tap(Entry("Language"));
    Wait(0.5);
    EXPECT_EQ(Clicks("ChooseLanguage"), 1u);
    EXPECT_TRUE(LogLines().Contains("Interact_With_Menu choice=chooose language reward=none value=0"));
    EXPECT_EQ(nav->CurrentPopup(), "ChooseLanguagePopUp");
    SceneManager::Instance()->CloseScene();
    Wait(0.5);

    // Clearing the log ties the next line to this tap. Information is logged but leaves no popup
    // open.
    LogLines().Clear();
    Tap(Entry("Information"));
    EXPECT_TRUE(LogLines().Contains("Interact_With_Menu choice=information reward=none value=0"));
    EXPECT_EQ(nav->CurrentPopup(), "");
}

TEST_F(SettingScreenTest, SlidesInAndOutWithTheTabChanges) {
    Open();
    RunFrames(2);
    EXPECT_EQ(screen->anmController->GetCurrentStateInfo().name, "ShowToLeft");
    SceneManager::Instance()->OpenScene(Scenes::HomeUI, {}, true, "");
    RunFrames(2);
    EXPECT_EQ(screen->anmController->GetCurrentStateInfo().name, "HideToRight");
    Wait(0.6);
    EXPECT_EQ(nav->CurrentScreen(), "HomeUI");
    // Hidden, it no longer follows the changes.
    SceneManager::Instance()->onSceneChange.Invoke(Scenes::SongList);
    // The event is raised by hand. A screen still listening would answer by setting its hide
    // trigger.
    EXPECT_FALSE(screen->anmController->IsTriggerSet(SettingSceneController::TRIGGER_HIDE_TO_RIGHT));
    Open();
    RunFrames(2);
    EXPECT_EQ(screen->anmController->GetCurrentStateInfo().name, "ShowToLeft");
}

TEST_F(SettingScreenTest, TheBackKeyAsksForTheExitBox) {
    Open();
    engine::Input::InjectKey(engine::Key::Back, true);
    // One frame must run between press and release so that the key is seen as down.
    RunFrames(1);
    engine::Input::InjectKey(engine::Key::Back, false);
    Wait(0.5);
    EXPECT_EQ(nav->CurrentPopup(), "MessageBoxPopup");
}

TEST_F(SettingScreenTest, SwitchingTheAudioTypeWaitsOnlyAfterTheFirstTime) {
    Open();
    EXPECT_TRUE(screen->isFirstStart);
    screen->SwitchAudioTypeChange();
    EXPECT_FALSE(screen->isFirstStart);  // no wait the first time
    // Keeps the second half independent of the check above, which does not stop the test when it
    // fails.
    screen->isFirstStart = false;
    auto& scheduler = ui::Scheduler::Default();
    screen->SwitchAudioTypeChange();
    // The second call leaves one waiting task under the tag, and it is gone within 0.2 seconds.
    EXPECT_EQ(scheduler.TaskCount(SettingSceneController::TASK_TAG), 1);
    Wait(0.2);
    EXPECT_EQ(scheduler.TaskCount(SettingSceneController::TASK_TAG), 0);
}

TEST_F(SettingScreenTest, RenderedSettings) {
    constexpr int W = 540, H = 960;
    testsupport::SoftwareRenderTarget target(W, H);
    ASSERT_TRUE(target.Ok());
    // Set before Open so the screen is laid out at the size of the render target.
    ui::Canvas::SetScreenSize(engine::Vec2{W, H});
    Open();
    const auto& image = target.RenderFrame();
    ASSERT_TRUE(testsupport::SaveScreenshot(image, "settings.png"));
    // The switch is on (cyan), the cards white.
    const auto on = target.AtScreen(ui::Widget::Of(Entry("SoundSwitch"))->ScreenRect().Center() + engine::Vec2{-20, 0});
    EXPECT_GT(on.b, 180);
    const auto rect = ui::Widget::Of(Entry("Language"))->ScreenRect();
    // Sampled at half width, 14 pixels in from the card's edge. A sum above 700 means the three
    // channels average over 233.
    const auto card = target.AtScreen({rect.x + rect.w * 0.5f, rect.y + 14});
    EXPECT_GT(card.r + card.g + card.b, 700);
}

}  // namespace

TEST_F(SettingScreenTest, TheScreenKeepsTheCanvasOrderWhenAPopupUncoversIt) {
    Open();
    EXPECT_TRUE(screen->useCanvasOrder);
    GameObject* layer = nav->Layers().Screens();
    ASSERT_EQ(screen->GetGameObject().Parent(), layer);
    // This sibling takes the last place in the layer, so the screen passes only if closing the
    // popup moves it back to the end. With three children, its index must be 2.
    GameObject::Create("PlacedLater", layer);
    SceneManager::Instance()->OpenPopup(Scenes::ChooseLanguagePopUp);
    Wait(0.6);
    ASSERT_EQ(nav->CurrentPopup(), "ChooseLanguagePopUp");
    SceneManager::Instance()->CloseScene();
    Wait(0.6);
    EXPECT_TRUE(nav->CurrentPopup().empty());
    EXPECT_EQ(screen->GetGameObject().SiblingIndex(), static_cast<int>(layer->Children().size()) - 1);
}
