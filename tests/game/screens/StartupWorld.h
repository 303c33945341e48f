#pragma once
// A booted game world for the start-up and home-screen tests: the game's scene builders, a stand-in play
// screen, a 1080 x 1920 screen, and the first scene with the game's navigator.
#include <optional>
#include <string>

#include "game/play/GameConsts.h"
#include "game/screens/GameScenes.h"
#include "game/screens/HomeSceneController.h"
#include "game/screens/KeyrunSceneManager.h"
#include "game/screens/MainMenuController.h"
#include "platform/engine/DateTime.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Prefs.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/SceneController.h"
#include "platform/ui/SceneNavigator.h"
#include "tests/game/screens/MenuSteps.h"
#include "tests/support/WorldFixture.h"

namespace startuptest {

// The play screen's place: counts its opens.
class PlayScreenStandIn : public ui::SceneController {
public:
    int opens = 0;
    void OnData(const ui::SceneData&) override { ++opens; }
};

class StartupWorld : public testsupport::WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        ui::Canvas::SetScreenSize(engine::Vec2{1080, 1920});
        Nuvo::Keyrun::RegisterGameScenes();
        ui::SceneNavigator::RegisterScene("MainGame", [this](engine::GameObject& layer) {
            playScreen = &engine::GameObject::Create("MainGame", &layer).AddComponent<PlayScreenStandIn>();
            return playScreen;
        });
    }
    void TearDown() override {
        ui::Canvas::SetScreenSize(std::nullopt);
        WorldFixture::TearDown();
    }

    // The first scene: the navigator, which opens the splash screen at its first frame.
    void Boot() {
        // Today's daily reward counts as claimed, so its popup does not cover the home screen.
        if (dailyRewardClaimedToday)
            menusteps::TakeTodaysDailyReward();
        nav = Nuvo::Keyrun::BuildFirstScene().GetComponent<Nuvo::Keyrun::KeyrunSceneManager>();
        RunFrames(1);
    }
    bool ReachHome(int maxFrames = 6000) {
        return RunUntil([this] { return nav->CurrentScreen() == "HomeUI" && !nav->IsBusy(); }, maxFrames);
    }
    // Runs frames for this many seconds of the manual clock.
    void Wait(double seconds) { RunFrames(static_cast<int>(seconds * 60 + 0.5)); }
    // Boots to an idle home screen with what it offers at its first show (a daily reward, a promotion) closed;
    // the menu layer, or null when home is not reached.
    Nuvo::Keyrun::MainMenuController* BootToIdleMenu() {
        Boot();
        if (!ReachHome()) return nullptr;
        Wait(0.5);
        for (int i = 0; i < 5 && !nav->CurrentPopup().empty(); ++i) {
            nav->CloseTop();
            Wait(0.5);
        }
        return dynamic_cast<Nuvo::Keyrun::MainMenuController*>(nav->MenuLayer());
    }

    // Off for a first-ever start with the daily reward offered.
    bool dailyRewardClaimedToday = true;
    Nuvo::Keyrun::KeyrunSceneManager* nav = nullptr;
    PlayScreenStandIn* playScreen = nullptr;
};

}  // namespace startuptest
