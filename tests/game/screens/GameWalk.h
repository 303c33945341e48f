#pragma once
// The whole game booted as a player starts it (1080 x 1920 screen, shipped and generated assets, the
// real play screen), for tests that walk its screens: boot to the home screen, wait in seconds, tap a
// control where it is drawn.
#include <optional>
#include <string>

#include "game/play/GameConsts.h"
#include "game/screens/GameScenes.h"
#include "game/screens/HomeSceneController.h"
#include "game/screens/KeyrunSceneManager.h"
#include "platform/engine/Camera.h"
#include "platform/engine/DateTime.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/Prefs.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Widget.h"
#include "tests/game/screens/MenuSteps.h"
#include "tests/support/WorldFixture.h"

namespace gamewalk {

class GameWalk : public testsupport::WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        BeforeBoot();
        if (::testing::Test::HasFatalFailure() || ::testing::Test::IsSkipped()) return;
        ui::Canvas::SetScreenSize(engine::Vec2{1080, 1920});
        engine::Camera::SetScreenSize(engine::Vec2{1080, 1920});
        Nuvo::Keyrun::RegisterGameScenes();
        // Today's daily reward counts as claimed, so its popup does not cover the home screen.
        menusteps::TakeTodaysDailyReward();
        nav = Nuvo::Keyrun::BuildFirstScene().GetComponent<Nuvo::Keyrun::KeyrunSceneManager>();
        RunFrames(1);
    }
    void TearDown() override {
        ui::Canvas::SetScreenSize(std::nullopt);
        engine::Camera::SetScreenSize(std::nullopt);
        WorldFixture::TearDown();
    }

    // Runs in the clean world before the game boots (an audio output, say).
    virtual void BeforeBoot() {}

    bool ReachHome() {
        return RunUntil([this] { return nav->CurrentScreen() == "HomeUI" && !nav->IsBusy(); }, 6000);
    }
    // Runs frames for this many seconds of the manual clock.
    virtual void Wait(double seconds) { RunFrames(static_cast<int>(seconds * 60 + 0.5)); }
    // A finger down and up at the centre of the object's widget, then the frames that deliver it.
    void Tap(const engine::GameObject& object) {
        const auto* widget = ui::Widget::Of(object);
        ASSERT_NE(widget, nullptr) << object.Name();
        engine::Input::InjectTap(1, widget->ScreenRect().Center());
        Wait(0.05);
    }

    Nuvo::Keyrun::KeyrunSceneManager* nav = nullptr;
};

}  // namespace gamewalk
