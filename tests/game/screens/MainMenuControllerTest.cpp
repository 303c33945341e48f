/*
 * Runs the main menu inside the booted game and checks its bars, tabs, counters and lives
 * countdown. The fixture boots to an idle menu and records where both bars rest; the tests then
 * change screens, profile values or menu states, let frames or seconds pass, and read the menu's
 * objects. Many checks depend on that timing: a few frames show that an animation has started,
 * longer waits that it has ended. Profile changes and bus messages reach the labels only after
 * frames have run, so the helpers run some before returning.
 */
#include "game/screens/MainMenuController.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "game/foundation/Message.h"
#include "game/foundation/MessageBus.h"
#include "game/player/GameConfigModel.h"
#include "game/player/GameManager.h"
#include "game/player/ProfileHelper.h"
#include "game/screens/ProjectConstants.h"
#include "game/screens/SceneManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/Log.h"
#include "platform/engine/render/ImageCodec.h"
#include "platform/ui/Canvas.h"
#include "tests/game/screens/PopupTestKit.h"
#include "tests/game/screens/StartupWorld.h"
#include "tests/support/SoftwareRenderTarget.h"

namespace {

using Nuvo::Keyrun::GameManager;
using Nuvo::Keyrun::MainMenuController;
using Nuvo::Keyrun::MainMenuState;
using Nuvo::Keyrun::ProfileHelper;
using Nuvo::Keyrun::SceneManager;
using Nuvo::Utils::MessageBus::Message;
using Nuvo::Utils::MessageBus::MessageBus;
using Nuvo::Utils::MessageBus::MessageBusType;
using ProjectConstants::Scenes;

// Holds the idle menu and the bars' rest heights, which the tests use as the reference for shown
// and slid-out bars.
class MainMenuTest : public startuptest::StartupWorld {
protected:
    // The rest heights are read while the menu is idle and no popup is open; read during a slide
    // they would make every later position check wrong. The empty popup name is also the starting
    // point for the tests that expect a popup to open.
    void SetUp() override {
        StartupWorld::SetUp();
        menu = BootToIdleMenu();
        ASSERT_NE(menu, nullptr);
        ASSERT_EQ(nav->CurrentPopup(), "");
        topRest = menu->TopBar()->GetGameObject().LocalPosition().y;
        bottomRest = menu->BottomBar()->GetGameObject().LocalPosition().y;
    }
    // Sends a message over the bus and runs two frames, so that its handlers have done their work
    // when this returns.
    void Announce(MessageBusType type, std::any data = {}) {
        MessageBus::Annouce(std::make_shared<Message>(type, std::move(data)));
        RunFrames(2);
    }
    float TopY() const { return menu->TopBar()->GetGameObject().LocalPosition().y; }
    float BottomY() const { return menu->BottomBar()->GetGameObject().LocalPosition().y; }
    bool MenuActive() const { return menu->GetGameObject().ActiveSelf(); }
    // Three frames carry out the change of screen but do not finish the bars' slides, so callers
    // wait longer before they compare positions.
    void Go(Scenes scene) {
        SceneManager::Instance()->OpenScene(scene, {}, false, "");
        RunFrames(3);
    }

    MainMenuController* menu = nullptr;
    float topRest = 0, bottomRest = 0;
};

TEST_F(MainMenuTest, BarsFollowTheScreens) {
    EXPECT_EQ(menu->CurrentState(), MainMenuState::ShowAll);
    EXPECT_TRUE(menu->liveBG->ActiveSelf());
    EXPECT_EQ(SceneManager::Instance()->IsMenuReady(), true);

    // The song list shows both; the result screen keeps only the top bar (the tab bar is switched off).
    Go(Scenes::SongList);
    Wait(0.5);
    EXPECT_EQ(menu->CurrentState(), MainMenuState::ShowAll);
    Go(Scenes::ResultUI);
    Wait(0.5);
    EXPECT_EQ(menu->CurrentState(), MainMenuState::ShowTopBar);
    // Only the tab bar leaves on the result screen; the top bar must stay exactly at rest.
    EXPECT_FLOAT_EQ(TopY(), topRest);
    EXPECT_FALSE(menu->BottomBar()->GetGameObject().ActiveSelf());
    // The tween keeps its last direction after the bar is switched off, which shows that the bar
    // left by sliding out.
    EXPECT_FALSE(menu->tweenBottomBar->Forward());
    EXPECT_FALSE(menu->liveBG->ActiveSelf());

    // The play screen hides both and the layer goes 1 s later.
    Go(Scenes::HomeUI);
    Wait(0.5);
    Go(Scenes::MainGame);
    // About 0.8 s after the change the slide is over but the layer's one-second delay is not, so
    // the top bar is 250 units above its rest while the menu is still active.
    Wait(0.3 + 0.5);
    EXPECT_EQ(menu->CurrentState(), MainMenuState::HideAll);
    EXPECT_TRUE(MenuActive());
    EXPECT_FLOAT_EQ(TopY(), topRest + 250);
    // Brings the time since the change to about 1.4 s, past the one-second delay.
    Wait(0.6);
    EXPECT_FALSE(MenuActive());

    // Back home: the layer comes back with both bars.
    Go(Scenes::HomeUI);
    Wait(0.5);
    EXPECT_TRUE(MenuActive());
    EXPECT_FLOAT_EQ(TopY(), topRest);
    EXPECT_FLOAT_EQ(BottomY(), bottomRest);
    EXPECT_TRUE(menu->btns[0]->IsOn());
}

// Goes through pairs of states and checks, for each bar, whether its tween runs and in which
// direction. A bar that both states show, or both hide, must not move.
TEST_F(MainMenuTest, EachChangeMovesOnlyTheBarsThatChange) {
    struct Case {
        MainMenuState from, to;
        int top, bottom;  // +1 slides in, -1 slides out, 0 untouched
    };
    // In the third case, from ShowBottomBar to ShowTopBar, the top bar must play forward and the
    // bottom bar backward. In the first, the top bar is shown in both states, so its tween must be
    // idle.
    const Case cases[] = {
        {MainMenuState::ShowTopBar, MainMenuState::ShowAll, 0, +1},
        {MainMenuState::ShowAll, MainMenuState::ShowTopBar, 0, -1},
        {MainMenuState::ShowBottomBar, MainMenuState::ShowTopBar, +1, -1},
        {MainMenuState::ShowTopBar, MainMenuState::ShowBottomBar, -1, +1},
        {MainMenuState::ShowBottomBar, MainMenuState::ShowAll, +1, 0},
        {MainMenuState::ShowAll, MainMenuState::HideAll, -1, -1},
        {MainMenuState::ShowTopBar, MainMenuState::HideAll, -1, 0},
        {MainMenuState::HideAll, MainMenuState::ShowAll, +1, +1},
    };
    for (const auto& c : cases) {
        menu->SetMenuState(c.from);
        // Long enough for the slides into the starting state to end, and for the delayed
        // switch-off when that state is HideAll. A tween still running from here would be taken
        // for one started by the change under test.
        Wait(1.5);
        menu->SetMenuState(c.to);
        // Two frames are enough for the tweens to start and too few for them to finish.
        RunFrames(2);
        auto check = [&](ui::TweenPosition* tween, int expected, const char* bar) {
            const std::string what = std::string(bar) + " " + std::to_string(int(c.from)) + "->" + std::to_string(int(c.to));
            EXPECT_EQ(tween->IsPlaying(), expected != 0) << what;
            // The direction is compared only for a bar that moves; an idle tween still reports the
            // direction of its last run.
            if (expected != 0) EXPECT_EQ(tween->Forward(), expected > 0) << what;
        };
        check(menu->tweenTopBar.Get(), c.top, "top");
        check(menu->tweenBottomBar.Get(), c.bottom, "bottom");
    }
}

// Covers the delayed switch-off of the menu layer: a repeated HideAll does not restart the delay,
// and showing a bar before it ends cancels it.
TEST_F(MainMenuTest, HideAllOnceAndABarWithinTheSecondKeepsTheMenu) {
    menu->SetMenuState(MainMenuState::HideAll);
    EXPECT_TRUE(menu->DisablePending());
    Wait(0.5);
    menu->SetMenuState(MainMenuState::HideAll);  // the same state: nothing new is scheduled
    // This is 1.1 s after the first HideAll, so the layer is off. Had the second call restarted
    // the delay, it would run until 1.5 s and the menu would still be active here.
    Wait(0.6);
    EXPECT_FALSE(MenuActive());
    EXPECT_FALSE(menu->DisablePending());

    menu->SetMenuState(MainMenuState::ShowAll);
    Wait(0.5);
    menu->SetMenuState(MainMenuState::HideAll);
    Wait(0.4);
    // Comes 0.4 s into the delay. The 1.5 s wait that follows runs well past the moment the layer
    // would have been switched off.
    menu->SetMenuState(MainMenuState::ShowTopBar);
    EXPECT_FALSE(menu->DisablePending());
    Wait(1.5);
    EXPECT_TRUE(MenuActive());
    EXPECT_FLOAT_EQ(TopY(), topRest);
}

TEST_F(MainMenuTest, CountdownShowsOnlyBelowTheMaximum) {
    auto* profile = ProfileHelper::Instance();
    // One life short of the maximum, since with full lives a tick does not show the countdown.
    profile->SetCurrentLife(profile->MaxLife() - 1);
    RunFrames(2);
    struct Case {
        int seconds;
        bool shown;
        const char* text;
    };
    // 75 s is 1 minute 15, shown as 01:15. From an hour on, the hours lead without padding: 3700 =
    // 3600 + 60 + 40 gives 1:01:40. Zero and negative values hide the countdown, so they have no
    // text to compare.
    const Case cases[] = {{75, true, "01:15"}, {59, true, "00:59"}, {600, true, "10:00"},
                          {3700, true, "1:01:40"}, {0, false, nullptr}, {-4, false, nullptr}};
    // The bus delivers the lives countdown's own ticks too; the handler is fed directly here.
    auto tick = [&](int seconds) { menu->OnLifeGenerateTimeCountdown(Message(MessageBusType::TimeLifeCountDown, seconds)); };
    // The checks follow each tick without a frame in between, so they read what this call wrote
    // and not what a later tick from the bus put there.
    for (const auto& c : cases) {
        tick(c.seconds);
        EXPECT_EQ(menu->goLifeCountdown->ActiveSelf(), c.shown) << c.seconds;
        if (c.text) EXPECT_EQ(menu->lbLifeCountdown->Text(), c.text);
    }
    // Full lives: the countdown hides and a tick does not bring it back.
    tick(30);
    // The countdown must be showing here, or the check that full lives hide it would prove
    // nothing.
    ASSERT_TRUE(menu->goLifeCountdown->ActiveSelf());
    profile->SetCurrentLife(profile->MaxLife());
    RunFrames(3);
    EXPECT_FALSE(menu->goLifeCountdown->ActiveSelf());
    tick(29);
    EXPECT_FALSE(menu->goLifeCountdown->ActiveSelf());
    // The lives countdown itself feeds the label once a second while lives are below the maximum.
    profile->SetCurrentLife(profile->MaxLife() - 1);
    // Longer than one second, so at least one real tick arrives. Nothing is fed by hand here: the
    // countdown comes back through the bus alone.
    Wait(1.5);
    EXPECT_TRUE(menu->goLifeCountdown->ActiveSelf());
}

// Sets lives and diamonds through the profile and checks the labels and clips. A gain plays the
// add clip and a loss does not; the warning pulse runs at 2 and 3 lives and ends at 4.
TEST_F(MainMenuTest, CountersFollowTheProfileAndAnimateTheirGains) {
    auto* profile = ProfileHelper::Instance();
    auto* lives = menu->lifeAnims[MainMenuController::IndexAnimationAdd].Get();
    auto* pulse = menu->lifeAnims[MainMenuController::IndexAnimationWarning].Get();
    auto* diamonds = menu->diamondAnims[MainMenuController::IndexAnimationAdd].Get();

    profile->SetCurrentLife(5);
    RunFrames(3);
    // Lets a clip started by the change to 5 run out, so that it is not mistaken for one played by
    // the loss below.
    Wait(1);
    profile->SetCurrentLife(2);
    RunFrames(3);
    EXPECT_EQ(menu->lbLife->Text(), "2");
    EXPECT_FALSE(lives->IsPlaying(MainMenuController::ADD_ANIMATION_NAME));  // a loss does not pop
    EXPECT_TRUE(pulse->IsPlaying(MainMenuController::WARNING_ANIMATION_NAME));
    profile->SetCurrentLife(3);
    RunFrames(3);
    EXPECT_TRUE(lives->IsPlaying(MainMenuController::ADD_ANIMATION_NAME));
    // The pulse is still playing after two seconds, so it repeats while lives are low.
    Wait(2);
    EXPECT_TRUE(pulse->IsPlaying(MainMenuController::WARNING_ANIMATION_NAME));  // 3 still pulses
    profile->SetCurrentLife(4);
    RunFrames(3);
    // The wrap mode changes to Once instead of the clip being stopped, so the pulse finishes its
    // current cycle and then ends by itself.
    EXPECT_EQ(menu->asWarnLife->GetWrapMode(), engine::WrapMode::Once);
    Wait(1);
    EXPECT_FALSE(pulse->IsPlaying(MainMenuController::WARNING_ANIMATION_NAME));  // ends after its cycle

    const int before = profile->CurrentDiamond();
    profile->SetCurrentDiamond(before + 7);
    RunFrames(3);
    EXPECT_EQ(menu->lbDiamond->Text(), std::to_string(before + 7));
    EXPECT_TRUE(diamonds->IsPlaying(MainMenuController::ADD_ANIMATION_NAME));
    // The add clip of the gain has to end first, or the check that a loss plays none would find it
    // still running.
    Wait(1);
    profile->SetCurrentDiamond(before);
    RunFrames(3);
    EXPECT_EQ(menu->lbDiamond->Text(), std::to_string(before));
    EXPECT_FALSE(diamonds->IsPlaying(MainMenuController::ADD_ANIMATION_NAME));

    // Opening a song: the lose-a-life clip.
    Announce(MessageBusType::PlaySongAction);
    EXPECT_TRUE(lives->IsPlaying(MainMenuController::MINUS_LIFE_ANIMATION_NAME));
}

// Tab 0 stands for the home screen and tab 2 for the song list. Marking a tab from code and
// tapping it are checked apart, because only the tap may change the screen.
TEST_F(MainMenuTest, TabsMarkTheScreenAndNavigate) {
    ASSERT_EQ(menu->btns.size(), 5u);
    EXPECT_TRUE(menu->btns[0]->IsOn());
    // Marks the song list's tab while the home screen stays open; marking one tab also clears the
    // other.
    menu->ResetToggleMainMenu(Scenes::SongList);
    EXPECT_TRUE(menu->btns[2]->IsOn());
    EXPECT_FALSE(menu->btns[0]->IsOn());
    menu->ResetToggleMainMenu(Scenes::ResultUI);  // not a tab: nothing changes
    EXPECT_TRUE(menu->btns[2]->IsOn());
    EXPECT_EQ(SceneManager::Instance()->CurrentScene(), Scenes::HomeUI);  // marking does not navigate

    // A finger on the song-list tab opens that screen; home's tab brings it back.
    testsupport::TapCentre(menu->btns[0]->GetGameObject());
    Wait(0.5);
    EXPECT_EQ(SceneManager::Instance()->CurrentScene(), Scenes::HomeUI);
    // Puts the mark back on home, so that the tap on tab 2 has to turn that tab on.
    menu->ResetToggleMainMenu(Scenes::HomeUI);
    if (menu->btns[2]->Interactable()) {
        testsupport::TapCentre(menu->btns[2]->GetGameObject());
        Wait(0.5);
        EXPECT_EQ(SceneManager::Instance()->CurrentScene(), Scenes::SongList);
        EXPECT_TRUE(menu->btns[2]->IsOn());
    }
    // Every tab can be pressed; the online one leads to its diamond check (OnlineTabTest), though the
    // room has no screen in this build.
    for (const auto& tab : menu->btns) EXPECT_TRUE(tab->Interactable()) << tab->GetGameObject().Name();
}

// The online tab follows the configuration's flagOnline. The flag is changed on the live
// configuration, and SetPosForToggle has to run again before the tabs show it.
TEST_F(MainMenuTest, OfflineConfigurationHidesTheOnlineTab) {
    // Laid out by the shipped configuration at the first start.
    const bool online = GameManager::Instance()->GameConfigs()->flagOnline;
    EXPECT_EQ(menu->onlineObj->ActiveSelf(), online);
    GameManager::Instance()->GameConfigs()->flagOnline = false;
    menu->SetPosForToggle();
    EXPECT_FALSE(menu->onlineObj->ActiveSelf());
    EXPECT_FLOAT_EQ(menu->gridToggle->CellWidth(), 161);
    // Tabs 0 and 2 end up one cell of 161 apart, so the hidden tab leaves no gap between them.
    EXPECT_FLOAT_EQ(menu->btns[2]->GetGameObject().LocalPosition().x - menu->btns[0]->GetGameObject().LocalPosition().x,
                    161);
}

TEST_F(MainMenuTest, EnablingRefreshesEveryLabelAFrameLater) {
    // Overwrites the labels with other text, so that matching values afterwards must come from the
    // refresh.
    menu->lbLife->SetText("0");
    menu->lbDiamond->SetText("0");
    menu->lbStar->SetText("x");
    Announce(MessageBusType::UserDataChanged);
    auto* profile = ProfileHelper::Instance();
    EXPECT_EQ(menu->lbLife->Text(), std::to_string(profile->CurrentLife()));
    EXPECT_EQ(menu->lbDiamond->Text(), std::to_string(profile->CurrentDiamond()));
    EXPECT_EQ(menu->lbStar->Text(), std::to_string(profile->TotalStars()));
    EXPECT_EQ(menu->lbCrown->Text(), std::to_string(profile->TotalCrowns()));

    // While the layer is off it hears nothing; back on, it catches up.
    menu->GetGameObject().SetActive(false);
    profile->SetCurrentDiamond(profile->CurrentDiamond() + 3);
    RunFrames(3);
    // The label still has the old count, because the profile changed while the menu was inactive.
    EXPECT_NE(menu->lbDiamond->Text(), std::to_string(profile->CurrentDiamond()));
    menu->GetGameObject().SetActive(true);
    // The refresh comes a frame after the layer is enabled, so the label is read after two frames.
    RunFrames(2);
    EXPECT_EQ(menu->lbDiamond->Text(), std::to_string(profile->CurrentDiamond()));
}

// Draws the menu into a 540 x 960 image and samples a few pixels. The screenshots are only checked
// for being saved; their content is not compared.
TEST_F(MainMenuTest, RenderedOverTheHomeScreen) {
    ui::Canvas::SetScreenSize(std::nullopt);
    testsupport::SoftwareRenderTarget target(540, 960);
    ASSERT_TRUE(target.Ok());
    auto* profile = ProfileHelper::Instance();
    // With one life missing the countdown is drawn too. The 254 seconds announced below are 4 * 60
    // + 14, which reads 04:14 until another tick replaces it.
    profile->SetCurrentLife(profile->MaxLife() - 1);
    RunFrames(3);
    Announce(MessageBusType::TimeLifeCountDown, 254);
    Wait(1);
    const auto& image = target.RenderFrame();
    ASSERT_TRUE(testsupport::SaveScreenshot(image, "menu.png"));
    // The home tab is marked (its cyan dot), the heart is red.
    const auto heart = target.AtScreen(ui::Widget::Of(menu->lifeAnims[1]->GetGameObject())->ScreenRect().Center());
    // Strong red with limited green tells the heart from a white or yellow pixel.
    EXPECT_GT(heart.r, 200);
    EXPECT_LT(heart.g, 140);
    // The middle of the 540-pixel width and 40 pixels above the bottom edge, which lies in the tab
    // bar. A sum under 200 means less than 67 per channel on average.
    const auto bar = target.AtScreen({270, 40});
    EXPECT_LT(bar.r + bar.g + bar.b, 200);  // the dark tab bar

    // Over the song list: its tab marked.
    Go(Scenes::SongList);
    Wait(1);
    EXPECT_TRUE(menu->btns[2]->IsOn());
    ASSERT_TRUE(testsupport::SaveScreenshot(target.RenderFrame(), "menu_songlist.png"));
}

}  // namespace

namespace {

TEST_F(MainMenuTest, BackKeyOnHomeOpensTheExitBox) {
    // The press and the release are injected in separate frames, so one frame sees the key held
    // down.
    engine::Input::InjectKey(engine::Key::Back, true);
    RunFrames(1);
    engine::Input::InjectKey(engine::Key::Back, false);
    Wait(0.5);
    EXPECT_EQ(nav->CurrentPopup(), "MessageBoxPopup");
    // The menu keeps its bars under the box.
    EXPECT_EQ(menu->CurrentState(), MainMenuState::ShowAll);
}

}  // namespace

namespace {

TEST_F(MainMenuTest, DebugListingLoadsEveryShippedSong) {
    // The capture has to exist before the call whose log lines it collects.
    engine::Log::Capture capture;
    menu->DebugLoadAllSongTileData();
    const auto& songs = GameManager::Instance()->StoreData()->listAllSongs;
    // One entry is expected for each song in the store's list, and the logged count has to agree
    // with it.
    EXPECT_EQ(menu->songTileDataObjs.size(), songs.size());
    EXPECT_TRUE(capture.Contains("songCount: " + std::to_string(songs.size())));
    EXPECT_TRUE(capture.Contains("I haz all song levels yay!"));
    EXPECT_TRUE(capture.Contains("---^_^---"));
}

}  // namespace

namespace {

TEST_F(MainMenuTest, TappingTheLivesOpensTheLivesPopupOnlyBelowTheMaximum) {
    auto* profile = ProfileHelper::Instance();
    // The add animation sits on the lives display itself, so the centre of that object's rect is
    // where a finger would tap.
    auto* pill = ui::Widget::Of(menu->lifeAnims[MainMenuController::IndexAnimationAdd]->GetGameObject());
    ASSERT_NE(pill, nullptr);
    // Full lives are tried first, while no popup is open; after the second tap the lives popup
    // stays up.
    profile->SetCurrentLife(profile->MaxLife());
    RunFrames(2);
    engine::Input::InjectTap(1, pill->ScreenRect().Center());
    Wait(0.5);
    EXPECT_EQ(nav->CurrentPopup(), "");  // full lives: nothing to offer
    profile->SetCurrentLife(profile->MaxLife() - 2);
    RunFrames(2);
    engine::Input::InjectTap(1, pill->ScreenRect().Center());
    Wait(0.5);
    EXPECT_EQ(nav->CurrentPopup(), "LivesPopup");
}

}  // namespace
