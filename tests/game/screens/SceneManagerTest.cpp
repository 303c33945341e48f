#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/EnvironmentVariables.h"
#include "framework/GlobalContext.h"
#include "game/ads/AdsManager.h"
#include "game/foundation/MessageBus.h"
#include "game/play/LevelDataModel.h"
#include "game/play/MidiPlayer.h"
#include "game/player/GameConfigModel.h"
#include "game/player/GameManager.h"
#include "game/player/GamePlayerPrefs.h"
#include "game/player/GameRecord.h"
#include "game/player/LivesManager.h"
#include "game/player/ProfileHelper.h"
#include "game/player/SessionDataModel.h"
#include "game/screens/KeyrunSceneManager.h"
#include "game/screens/MainMenuController.h"
#include "game/screens/MessageBoxDataModel.h"
#include "game/screens/PopupButton.h"
#include "game/screens/ProjectConstants.h"
#include "game/screens/SceneManager.h"
#include "game/screens/SceneNavigationButton.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Prefs.h"
#include "platform/ui/Localization.h"
#include "platform/ui/SceneController.h"
#include "platform/ui/SceneNavigator.h"
#include "platform/ui/Widget.h"
#include "tests/support/WorldFixture.h"

using engine::GameObject;
using Nuvo::Keyrun::MainMenuController;
using Nuvo::Keyrun::MainMenuState;
using Nuvo::Keyrun::MessageBoxDataModel;
using Nuvo::Keyrun::SceneManager;
using ProjectConstants::SceneNames;
using ProjectConstants::Scenes;

namespace {

// Keeps the record of its last open.
class Holder : public ui::SceneController {
public:
    ui::SceneData last;
    // Goes up with each delivery of data, so opening a screen that already exists counts again on
    // the same object.
    int opens = 0;
    void OnData(const ui::SceneData& data) override {
        last = data;
        ++opens;
    }
};

TEST(SceneNamesTest, NamesAndInvalidIds) {
    struct Case {
        int id;
        const char* name;
    };
    // Id 24 is a gap inside the range and 30 lies just past the last scene, 29. The others cover
    // zero, a negative id and one far outside.
    const Case cases[] = {
        {0, "InvalidScene"},        {-3, "InvalidScene"}, {24, "InvalidScene"},     {30, "InvalidScene"},
        {99, "InvalidScene"},       {1, "SSEmpty"},       {4, "MainGame"},          {17, "IAP"},
        {23, "ShareFacebookPopUp"}, {25, "RatePopUp"},    {29, "ResultOnlinePopUp"}};
    for (const auto& c : cases) {
        EXPECT_EQ(SceneNames::GetSceneName(static_cast<Scenes>(c.id)), c.name) << c.id;
        EXPECT_EQ(ProjectConstants::ExtentionHelpers::GetName(static_cast<Scenes>(c.id)), c.name);
    }
    // Slot 0 of the array does hold a name, although GetSceneName answers id 0 with InvalidScene.
    EXPECT_STREQ(SceneNames::ScenesNameArray[0], "ScenesManager");
}

class SceneManagerTest : public testsupport::WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        // Walks ids 1 to 29; the gap at 24 is recognised by its InvalidScene name and skipped.
        for (int id = 1; id < 30; ++id) {
            const std::string name = SceneNames::GetSceneName(static_cast<Scenes>(id));
            if (name == SceneNames::INVALID_SCENE) continue;
            // The name is captured by value because the factory runs long after the loop variable
            // is gone. An entry in holders_ appears only once the navigator has built that scene.
            ui::SceneNavigator::RegisterScene(name, [this, name](GameObject& layer) {
                auto& h = GameObject::Create(name, &layer).AddComponent<Holder>();
                holders_[name] = &h;
                return &h;
            });
        }
        nav_ = &GameObject::Create("ScenesManager").AddComponent<ui::SceneNavigator>();
        RunFrames(1);
        sm_ = SceneManager::Instance();
        sm_->Initialize();
        auto* gm = Nuvo::Keyrun::GameManager::Instance();
        if (!gm->sessionData) gm->sessionData = std::make_shared<Nuvo::Keyrun::SessionDataModel>();
        auto level = std::make_shared<Nuvo::Keyrun::LevelDataModel>();
        auto song = std::make_shared<Nuvo::Keyrun::SongDataModel>();
        // Retry counts are kept per song, and the tests look them up under this id.
        song->ID = 42;
        level->songData = song;
        gm->sessionData->currentLevel = level;
    }

    // Rounds to whole frames at 60 a second: 0.25 gives 15.5, cut to 15.
    void Wait(double seconds) { RunFrames(static_cast<int>(seconds * 60 + 0.5)); }
    bool ShouldPlay() { return MidiPlayer::Instance()->ShouldPlay(); }
    // Looks before indexing, since operator[] would insert a null holder for a scene that has not
    // been built.
    int Opens(const std::string& name) { return holders_.count(name) ? holders_[name]->opens : 0; }
    // Only tests that call this have a menu. The bottom bar is attached by hand because no layout
    // is loaded.
    MainMenuController& Menu() {
        auto& root = GameObject::Create("MainMenu");
        auto& menu = root.AddComponent<MainMenuController>();
        menu.bottomBar = &GameObject::Create("BottomBar", &root).AddComponent<ui::Widget>();
        sm_->RegisterMenu(&menu);
        return menu;
    }
    static bool BottomBarActive(const MainMenuController& menu) {
        return menu.BottomBar()->GetGameObject().ActiveSelf();
    }
    // Opens a screen without animation and lets the layer finish.
    void Go(Scenes scene) {
        sm_->OpenScene(scene, {}, false, "");
        RunFrames(2);
    }

    ui::SceneNavigator* nav_ = nullptr;
    SceneManager* sm_ = nullptr;
    std::map<std::string, Holder*> holders_;
};

TEST_F(SceneManagerTest, PlaySceneSequenceCountsAtOnceAndSwitchesAfterDelay) {
    Go(Scenes::HomeUI);
    int announced = 0;
    using namespace Nuvo::Utils::MessageBus;
    // The bus is initialised before the test subscribes to it.
    MessageBus::Instance()->Initialize();
    MessageBus::Instance()->Subscribe(MessageBusType::PlaySongAction,
                                      MessageBus::Handler([&](const Message&) { ++announced; }));
    const int games = GamePlayerPrefs::GameCount();
    const int retries = GameRecord::GetRetryCount(42);

    // The level is wrapped in std::string because the any_cast below must name the exact stored
    // type; a bare literal would be stored as a const char pointer.
    sm_->OpenScene(Scenes::MainGame, std::string("level"), false, "home");
    // Both counters move with the request, while the current scene is still the home screen.
    EXPECT_EQ(GamePlayerPrefs::GameCount(), games + 1);
    EXPECT_EQ(GameRecord::GetRetryCount(42), retries + 1);
    EXPECT_FALSE(ShouldPlay());
    EXPECT_EQ(sm_->CurrentScene(), Scenes::HomeUI);
    EXPECT_FALSE(Nuvo::Keyrun::ProfileHelper::isPlayScreenCurrent());

    // A second request inside the delay counts and switches too.
    Wait(0.1);
    sm_->OpenScene(Scenes::MainGame, std::string("level"), false, "home");
    EXPECT_EQ(GamePlayerPrefs::GameCount(), games + 2);
    EXPECT_EQ(GameRecord::GetRetryCount(42), retries + 2);
    EXPECT_EQ(sm_->CurrentScene(), Scenes::HomeUI);

    // This is 21 frames after the first request but only 15 after the second. The first switch has
    // happened and the second has not, which is why the scene before is still HomeUI.
    Wait(0.25);
    EXPECT_EQ(sm_->CurrentScene(), Scenes::MainGame);
    EXPECT_EQ(sm_->BeforeScene(), Scenes::HomeUI);
    EXPECT_TRUE(Nuvo::Keyrun::ProfileHelper::isPlayScreenCurrent());
    Wait(0.2);
    EXPECT_EQ(announced, 2);
    EXPECT_EQ(Opens("MainGame"), 2);
    EXPECT_EQ(std::any_cast<std::string>(holders_["MainGame"]->last), "level");
    // The second switch went from MainGame to MainGame, so the scene before is now the same as the
    // current one.
    EXPECT_EQ(sm_->BeforeScene(), Scenes::MainGame);
}

TEST_F(SceneManagerTest, OpeningCurrentScreenSwitchesNothing) {
    Go(Scenes::HomeUI);
    // Set to the opposite of what the request should leave, so the check shows that the tune flag
    // is updated even when no screen changes.
    MidiPlayer::Instance()->SetShouldPlay(false);
    sm_->OpenScene(Scenes::HomeUI, {}, true, "");
    RunFrames(20);
    EXPECT_TRUE(ShouldPlay());
    EXPECT_EQ(Opens("HomeUI"), 1);
    // Still the starting value, since HomeUI has been the only real change.
    EXPECT_EQ(sm_->BeforeScene(), Scenes::ScenesManager);

    sm_->OpenScene(Scenes::MainGame);
    Wait(0.4);
    // Read after the first opening has been counted, so the repeated request must add nothing.
    const int games = GamePlayerPrefs::GameCount();
    MidiPlayer::Instance()->SetShouldPlay(true);
    sm_->OpenScene(Scenes::MainGame);
    Wait(0.4);
    EXPECT_FALSE(ShouldPlay());
    EXPECT_EQ(GamePlayerPrefs::GameCount(), games);
    EXPECT_EQ(Opens("MainGame"), 1);
}

TEST_F(SceneManagerTest, AnimatedChangeDropsSecondRequestButNotPlainOne) {
    Go(Scenes::HomeUI);
    std::vector<Scenes> announced;
    sm_->onSceneChange.Add([&](Scenes s) { announced.push_back(s); });

    sm_->OpenScene(Scenes::SettingUI, {}, true, "");
    EXPECT_FALSE(sm_->CanChangeScene());
    // An accepted request for a menu screen would turn this back to true, so a false value shows
    // that the dropped one stopped before touching the tune.
    MidiPlayer::Instance()->SetShouldPlay(false);
    sm_->OpenScene(Scenes::SongList, {}, true, "");  // dropped, tune untouched
    EXPECT_FALSE(ShouldPlay());
    EXPECT_EQ(sm_->CurrentScene(), Scenes::HomeUI);
    Wait(0.15);
    EXPECT_TRUE(sm_->CanChangeScene());
    EXPECT_EQ(sm_->CurrentScene(), Scenes::SettingUI);
    EXPECT_EQ(announced, std::vector<Scenes>{Scenes::SettingUI});
    // Leaves time for the dropped request to surface late, had it been queued instead.
    RunFrames(10);
    EXPECT_EQ(Opens("SongList"), 0);

    // A plain change is performed while an animated one runs.
    sm_->OpenScene(Scenes::AchievementListUI, {}, true, "");
    sm_->OpenScene(Scenes::SongList, {}, false, "");
    // The plain change is complete when the call returns, with no frame in between.
    EXPECT_EQ(sm_->CurrentScene(), Scenes::SongList);
    Wait(0.2);
    // The plain change did not cancel the animated one, which still lands and takes SongList as
    // the scene it came from.
    EXPECT_EQ(sm_->CurrentScene(), Scenes::AchievementListUI);
    EXPECT_EQ(sm_->BeforeScene(), Scenes::SongList);
}

TEST_F(SceneManagerTest, MenuStatePerScreenAndBottomBar) {
    auto& menu = Menu();
    struct Case {
        Scenes scene;
        MainMenuState state;
        bool bottomBar;
    };
    // SettingUI shares ShowAll with HomeUI but hides the bottom bar, so the bar does not follow
    // from the state alone and is checked separately.
    const Case cases[] = {{Scenes::HomeUI, MainMenuState::ShowAll, true},
                          {Scenes::ResultUI, MainMenuState::ShowTopBar, false},
                          {Scenes::SettingUI, MainMenuState::ShowAll, false},
                          {Scenes::SongList, MainMenuState::ShowAll, true}};
    for (const auto& c : cases) {
        Go(c.scene);
        EXPECT_EQ(menu.CurrentState(), c.state) << SceneNames::GetSceneName(c.scene);
        EXPECT_EQ(BottomBarActive(menu), c.bottomBar) << SceneNames::GetSceneName(c.scene);
        EXPECT_EQ(sm_->LastOpenSceneName(), SceneNames::GetSceneName(c.scene));
    }
    // A popup or an unlisted screen leaves the menu as it is, but is the last opened.
    menu.SetMenuState(MainMenuState::ShowBottomBar);
    sm_->OpenPopup(Scenes::LivesPopup);
    RunFrames(2);
    Go(Scenes::SplashScreen);
    EXPECT_EQ(menu.CurrentState(), MainMenuState::ShowBottomBar);
    EXPECT_EQ(sm_->LastOpenSceneName(), "SplashScreen");
    EXPECT_TRUE(Nuvo::Keyrun::ProfileHelper::isSplashScreenCurrent());
}

TEST_F(SceneManagerTest, LeavingOnlineRoomForResultChangesNoBarAndRunsNoRatingCheck) {
    auto& menu = Menu();
    Go(Scenes::JoinRoom);
    // Coming from other screens, ResultUI hides this bar. Forcing it on first makes the skipped
    // update visible.
    menu.SetBottomBarActive(true);
    Go(Scenes::ResultUI);
    // Longer than the roughly 1.5 seconds after which a result screen is normally counted.
    Wait(2);
    EXPECT_TRUE(BottomBarActive(menu));
    EXPECT_EQ(sm_->CountingEndGame(), 0);
}

TEST_F(SceneManagerTest, RatingPromptAtFifthResultOncePerInstall) {
    auto* gm = Nuvo::Keyrun::GameManager::Instance();
    // With 0 in the config the default threshold applies, which the loop shows to be five.
    if (gm->configs) gm->configs->ratingCondition = 0;
    for (int result = 1; result <= 5; ++result) {
        Go(Scenes::ResultUI);
        // Go() ran 2 frames, so the count is still unchanged at frame 86 and has moved by frame
        // 98. The check falls between the two.
        Wait(1.4);
        EXPECT_EQ(sm_->CountingEndGame(), result - 1);
        Wait(0.2);
        EXPECT_EQ(sm_->CountingEndGame(), result);
        EXPECT_EQ(Opens("RatePopUp"), result == 5 ? 1 : 0) << result;
        // A request for the screen already shown changes nothing, so the next round needs a real
        // move away from ResultUI.
        Go(Scenes::HomeUI);
    }
    EXPECT_TRUE(sm_->IsRatingShown());
    EXPECT_EQ(engine::Prefs::GetInt(SceneManager::PLAYERPREF_SHOWRATING), 1);
    Go(Scenes::ResultUI);
    Wait(2);
    // Once the prompt has been shown, further results are not counted at all, and the total stays
    // at 5.
    EXPECT_EQ(sm_->CountingEndGame(), 5);
}

TEST_F(SceneManagerTest, StoredRatingFlagStopsCounting) {
    engine::Prefs::SetInt(SceneManager::PLAYERPREF_SHOWRATING, 1);
    // SetUp has already initialised the manager, before the flag was stored. A second call makes
    // it read the flag.
    sm_->Initialize();
    // Six rounds are one more than the default threshold of five.
    for (int i = 0; i < 6; ++i) {
        Go(Scenes::ResultUI);
        Wait(1.6);
        Go(Scenes::HomeUI);
    }
    EXPECT_EQ(sm_->CountingEndGame(), 0);
    EXPECT_EQ(Opens("RatePopUp"), 0);
}

TEST_F(SceneManagerTest, RatingConditionFromConfig) {
    auto* gm = Nuvo::Keyrun::GameManager::Instance();
    if (!gm->configs) gm->configs = std::make_shared<Nuvo::Keyrun::GameConfigModel>();
    // A value above zero replaces the default, so the prompt is due at the second result.
    gm->configs->ratingCondition = 2;
    for (int i = 0; i < 2; ++i) {
        Go(Scenes::ResultUI);
        Wait(1.6);
        Go(Scenes::HomeUI);
    }
    EXPECT_EQ(sm_->RatingCondition(), 2);
    EXPECT_TRUE(sm_->IsRatingShown());
    EXPECT_EQ(Opens("RatePopUp"), 1);
}

TEST_F(SceneManagerTest, ExitBoxSecondButtonQuitsFirstOnlyCloses) {
    Go(Scenes::HomeUI);
    sm_->OpenExitConfirmation();
    RunFrames(2);
    ASSERT_EQ(nav_->CurrentPopup(), "MessageBoxPopup");
    // The pointer form of any_cast gives null on a type mismatch, so the assertion below reports
    // it without an exception.
    auto* model = std::any_cast<MessageBoxDataModel>(&holders_["MessageBoxPopup"]->last);
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->message, ui::Localization::Get("pu_exit_title"));
    // The texts are crossed on purpose: the yes slot shows the "no" wording and only closes, while
    // the no slot shows "yes" and quits. Swapping just the texts or just the callbacks would make
    // the wrong button quit.
    EXPECT_EQ(model->messageYes, ui::Localization::Get("pu_exit_btn_no"));
    EXPECT_EQ(model->messageNo, ui::Localization::Get("pu_exit_btn_yes"));
    ASSERT_TRUE(model->OnYesButtonClicked && model->OnNoButtonClicked);
    model->OnYesButtonClicked();
    EXPECT_FALSE(engine::Engine::QuitRequested());
    model->OnNoButtonClicked();
    EXPECT_TRUE(engine::Engine::QuitRequested());
}

TEST_F(SceneManagerTest, PopupsCloseAndIapOpensNothing) {
    Go(Scenes::HomeUI);
    // IAP has a valid name and a registered scene here, yet a popup request for it leads to
    // nothing.
    sm_->OpenPopup(Scenes::IAP);
    RunFrames(2);
    EXPECT_EQ(nav_->CurrentPopup(), "");
    Nuvo::Utils::LivesManager::openPopup("LivesPopup");
    RunFrames(2);
    EXPECT_EQ(nav_->CurrentPopup(), "LivesPopup");
    sm_->CloseScene();
    RunFrames(2);
    EXPECT_EQ(nav_->CurrentPopup(), "");
    sm_->CloseScene();  // a lone screen stays
    RunFrames(2);
    EXPECT_EQ(nav_->CurrentScreen(), "HomeUI");

    sm_->SetLoadingVisible(true);
    sm_->SetLoadingVisible(true);
    sm_->SetLoadingVisible(false);
    // Two shows and one hide leave 1: the overlay is counted, so each show needs its own hide.
    EXPECT_EQ(nav_->LoadingOverlayCount(), 1);
}

TEST_F(SceneManagerTest, LivesPopupButtonRespectsAllowanceAndFullLives) {
    Vantor::GlobalContext::SetEnvironment(std::make_shared<Vantor::EnvironmentVariables>());
    Nuvo::Utils::MessageBus::MessageBus::Instance()->Initialize();
    Nuvo::Keyrun::GameManager::Instance()->LoadGameConfigDataFromLocal();
    // A limit of 20 leaves room for the cases with one life missing.
    Nuvo::Keyrun::GameManager::Instance()->configs->maxLifeGuestUser = 20;
    Nuvo::Keyrun::ProfileHelper::Instance()->Initialize(nullptr);
    Nuvo::Keyrun::ProfileHelper::Instance()->InitializeUserData(nullptr);
    Go(Scenes::HomeUI);
    auto& button = GameObject::Create("LivesButton").AddComponent<Nuvo::Keyrun::PopupButton>();
    button.popupScene = Scenes::LivesPopup;
    auto* lives = Nuvo::Utils::LivesManager::Instance();
    const int maxLives = lives->MaxLife();
    ASSERT_GT(maxLives, 1);
    const int allowance = AdsManager::Instance()->RVMaxGetLivesPerDay();
    struct Case {
        int life, rewardedToday;
        bool opens;
    };
    // Full lives refuse the popup, and so does a used-up daily allowance with a life missing; only
    // a missing life with allowance left opens it. That case comes last because nothing closes the
    // popup between rounds.
    const Case cases[] = {{maxLives, 0, false}, {maxLives - 1, allowance, false}, {maxLives - 1, 0, true}};
    for (const auto& c : cases) {
        lives->SetLife(c.life);
        GameRecord::SetLivesRewardedToday(c.rewardedToday);
        button.OpenSpecifiedPopup();
        RunFrames(2);
        EXPECT_EQ(nav_->CurrentPopup() == "LivesPopup", c.opens) << c.life << " " << c.rewardedToday;
        // The press is logged whether or not the popup opens, so the expected count is the case's
        // position: 1, 2, 3.
        EXPECT_EQ(LogLines().Count("Interact_With_Menu choice=open LivesPopup"),
                  static_cast<size_t>(&c - cases + 1));
    }
}

TEST_F(SceneManagerTest, NavigationButtonChecksDiamondsForOnlineRoom) {
    Vantor::GlobalContext::SetEnvironment(std::make_shared<Vantor::EnvironmentVariables>());
    Nuvo::Utils::MessageBus::MessageBus::Instance()->Initialize();
    Nuvo::Keyrun::GameManager::Instance()->LoadGameConfigDataFromLocal();
    Nuvo::Keyrun::GameManager::Instance()->configs->rubyForOnline = 5;
    Nuvo::Keyrun::ProfileHelper::Instance()->Initialize(nullptr);
    Nuvo::Keyrun::ProfileHelper::Instance()->InitializeUserData(nullptr);
    // One diamond short of the price of 5 set above.
    Nuvo::Keyrun::ProfileHelper::Instance()->SetCurrentDiamond(4);
    Go(Scenes::SongList);
    auto& button = GameObject::Create("Online").AddComponent<Nuvo::Keyrun::SceneNavigationButton>();
    button.navigateTo = Scenes::JoinRoom;
    button.OnClick();
    RunFrames(20);
    EXPECT_EQ(sm_->CurrentScene(), Scenes::SongList);
    ASSERT_EQ(nav_->CurrentPopup(), "MessageInviteFriends");
    auto* model = std::any_cast<MessageBoxDataModel>(&holders_["MessageInviteFriends"]->last);
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->style, PopUpStyle::YES_NO);
    // The message has to name the price.
    EXPECT_NE(model->message.find("5"), std::string::npos);
    // Accepting closes the box and leads to the home screen, not to the online room.
    model->OnYesButtonClicked();
    RunFrames(20);
    EXPECT_EQ(nav_->CurrentPopup(), "");
    EXPECT_EQ(sm_->CurrentScene(), Scenes::HomeUI);

    // Enough diamonds: the animated change goes ahead.
    Nuvo::Keyrun::ProfileHelper::Instance()->SetCurrentDiamond(5);
    // Holding exactly the price is enough, so the limit is inclusive.
    button.OnClick();
    Wait(0.2);
    EXPECT_EQ(sm_->CurrentScene(), Scenes::JoinRoom);
    // The refused press was logged as well, which makes two.
    EXPECT_EQ(LogLines().Count("Interact_With_Menu choice=navigate to JoinRoom"), 2u);
}

using KeyrunSceneManagerTest = testsupport::WorldFixture;

// Uses the plain fixture, so neither the navigator nor the manager is prepared in advance. The
// test makes no scene request itself: the component must open the splash screen within its first
// two frames.
TEST_F(KeyrunSceneManagerTest, FirstSceneIsSplash) {
    // Registered before the component exists, so the scene can be built as soon as it is
    // requested.
    ui::SceneNavigator::RegisterScene("SplashScreen", [](GameObject& layer) {
        return &GameObject::Create("SplashScreen", &layer).AddComponent<Holder>();
    });
    GameObject::Create("ScenesManager").AddComponent<Nuvo::Keyrun::KeyrunSceneManager>();
    RunFrames(2);
    EXPECT_EQ(SceneManager::Instance()->CurrentScene(), Scenes::SplashScreen);
    EXPECT_EQ(ui::SceneNavigator::Instance()->CurrentScreen(), "SplashScreen");
}

}  // namespace
