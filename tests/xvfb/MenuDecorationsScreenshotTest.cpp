// The menu's night sky in a real window: home, the song list at its top (the pump in view) and scrolled
// down by a finger (the scenery lifted, the pump away), the awards and the settings screen, with a
// screenshot of each; and the online tab's diamond check.
#include <gtest/gtest.h>

#include <string>

#include "game/play/GameConsts.h"
#include "game/play/MainGameSceneController.h"
#include "game/player/ProfileHelper.h"
#include "game/screens/GameScenes.h"
#include "game/screens/HomeSceneController.h"
#include "game/screens/KeyrunSceneManager.h"
#include "game/screens/MainMenuController.h"
#include "game/screens/MenuBackdrop.h"
#include "game/screens/ParallaxBackground.h"
#include "platform/engine/DateTime.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/Prefs.h"
#include "platform/ui/ScrollView.h"
#include "tests/game/screens/PopupTestKit.h"
#include "tests/game/screens/MenuSteps.h"
#include "tests/support/WorldFixture.h"
#include "tests/xvfb/RealWindow.h"

namespace {

using engine::GameObject;
using Nuvo::Keyrun::ParallaxBackground;

class MenuDecorationsScreenshotTest : public testsupport::RealWindowTest {
protected:
    void SetUp() override {
        OpenWindow("keyrun menu decorations screenshots");
        if (IsSkipped()) return;
        menusteps::TakeTodaysDailyReward();
        Nuvo::Keyrun::RegisterGameScenes();
        Nuvo::Keyrun::MainGameSceneController::RegisterScene();
        nav = Nuvo::Keyrun::BuildFirstScene().GetComponent<Nuvo::Keyrun::KeyrunSceneManager>();
        ASSERT_TRUE(RunUntil([this] { return nav->CurrentScreen() == "HomeUI" && !nav->IsBusy(); }, 6000));
        RunFrames(60);
        for (int i = 0; i < 5 && !nav->CurrentPopup().empty(); ++i) {
            nav->CloseTop();
            RunFrames(30);
        }
        menu = dynamic_cast<Nuvo::Keyrun::MainMenuController*>(nav->MenuLayer());
        ASSERT_NE(menu, nullptr);
    }
    void Tab(size_t index, const char* screen) {
        testsupport::TapCentre(menu->btns[index]->GetGameObject());
        ASSERT_TRUE(RunUntil([&] { return nav->CurrentScreen() == screen && !nav->IsBusy(); }, 600)) << screen;
        RunFrames(70);  // the slide, and the sky's glide to the list's place
    }
    static float SceneryY() { return ParallaxBackground::Instance()->background->LocalPosition().y; }

    Nuvo::Keyrun::KeyrunSceneManager* nav = nullptr;
    Nuvo::Keyrun::MainMenuController* menu = nullptr;
};

TEST_F(MenuDecorationsScreenshotTest, TheSkyFollowsTheListsBehindEveryTab) {
    ASSERT_NE(GameObject::Find(Nuvo::Keyrun::MenuBackdrop::OBJECT_NAME), nullptr);
    Shot("menu_decor_01_home.png");

    Tab(2, "SongList");
    auto* parallax = ParallaxBackground::Instance();
    EXPECT_TRUE(parallax->isShowPump);
    EXPECT_FLOAT_EQ(SceneryY(), Nuvo::Keyrun::MenuBackdrop::FIRST_LIMIT);
    Shot("menu_decor_02_songlist_top.png");

    // A finger drags the list up: the scenery rises with it, and the pump slides away.
    auto* list = nav->FindScene("SongList")->GetGameObject().FindChild("SongList");
    ASSERT_NE(list, nullptr);
    const engine::Vec2 centre = ui::Widget::Of(*list)->ScreenRect().Center();
    engine::Input::InjectTouchBegin(1, centre);
    RunFrames(1);
    for (int i = 1; i <= 20; ++i) {
        engine::Input::InjectTouchMove(1, {centre.x, centre.y + 20.0f * float(i)});
        RunFrames(1);
    }
    engine::Input::InjectTouchEnd(1, {centre.x, centre.y + 400});
    RunFrames(90);
    EXPECT_GT(SceneryY(), Nuvo::Keyrun::MenuBackdrop::FIRST_LIMIT + 5);
    EXPECT_FALSE(parallax->isShowPump);
    Shot("menu_decor_03_songlist_scrolled.png");

    Tab(3, "AchievementListUI");
    Shot("menu_decor_04_awards.png");
    Tab(4, "SettingUI");
    Shot("menu_decor_05_settings.png");
}

TEST_F(MenuDecorationsScreenshotTest, TheOnlineTabAsksForDiamonds) {
    auto* profile = Nuvo::Keyrun::ProfileHelper::Instance();
    profile->SetCurrentDiamond(1);
    RunFrames(30);
    Shot("online_01_tabs.png");
    testsupport::TapCentre(menu->btns[1]->GetGameObject());
    ASSERT_TRUE(RunUntil([this] { return nav->CurrentPopup() == "MessageInviteFriends" && !nav->IsBusy(); }, 120));
    RunFrames(30);
    Shot("online_02_short_of_diamonds.png");
}

}  // namespace
