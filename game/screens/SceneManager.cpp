/*
 * Turns screen and popup requests into scene navigator calls, and keeps the current and previous
 * screen ids, the menu layer's state and the rating counter. OpenScene takes one of three paths,
 * the play sequence, the animated change or an immediate switch, and each ends in
 * OnProgressChangeScene. The navigator's focus event returns through OnSceneOpened to set the
 * menu, which works once Initialize has filled the table and subscribed and RegisterMenu has
 * supplied the menu. Delayed steps share one task tag, so OnDestroy can cancel them together.
 */
#include "game/screens/SceneManager.h"

#include <utility>

#include "game/ads/VideoAdsHelper.h"
#include "game/foundation/Message.h"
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
#include "game/screens/MessageBoxDataModel.h"
#include "game/telemetry/AnalyticsHelper.h"
#include "game/telemetry/AppBehaviourUtilities.h"
#include "game/telemetry/LogManager.h"
#include "platform/engine/Application.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "platform/ui/Localization.h"
#include "platform/ui/SceneNavigator.h"
#include "platform/ui/Scheduler.h"

namespace Nuvo::Keyrun {

using ProjectConstants::SceneNames;

std::unordered_map<std::string, MainMenuState> SceneManager::menuStateByScene;

namespace {

ui::SceneNavigator* Navigator() {
    auto* navigator = ui::SceneNavigator::Instance();
    if (!navigator) engine::Log::Error("SceneManager: no scene navigator");
    return navigator;
}

// Answers false while no manager exists, because the two current-screen hooks set in Awake stay
// installed after OnDestroy.
bool CurrentIs(ProjectConstants::Scenes scene) {
    return SceneManager::Exists() && SceneManager::Instance()->CurrentScene() == scene;
}

}  // namespace

void SceneManager::Awake() {
    // The index in the name array is also the scene id, so a match is cast and sent through
    // OpenPopup. The search starts at 1, so the entry at 0 is never matched. A name not found goes
    // to the navigator as it is.
    Nuvo::Utils::LivesManager::openPopup = [](const std::string& sceneName) {
        const auto& names = SceneNames::ScenesNameArray;
        for (size_t id = 1; id < names.size(); ++id) {
            if (sceneName == names[id]) {
                SceneManager::Instance()->OpenPopup(static_cast<Scenes>(id));
                return;
            }
        }
        if (auto* navigator = Navigator()) navigator->PushPopup(sceneName);
    };
    ProfileHelper::isPlayScreenCurrent = [] { return CurrentIs(Scenes::MainGame); };
    ProfileHelper::isSplashScreenCurrent = [] { return CurrentIs(Scenes::SplashScreen); };
}

void SceneManager::OnDestroy() {
    if (focusedId) {
        if (auto* navigator = ui::SceneNavigator::Instance()) navigator->SceneFocused.Remove(focusedId);
        focusedId = 0;
    }
    // Waiting routines use this object's members when they resume, so they have to be cancelled
    // before it goes away.
    ui::Scheduler::Default().KillTasks(TASK_TAG);
    MonoSingleton<SceneManager>::OnDestroy();
}

void SceneManager::Initialize() {
    AppBehaviourUtilities::Instance()->StartSession();
    menuStateByScene.clear();
    menuStateByScene.reserve(15);
    menuStateByScene["HomeUI"] = MainMenuState::ShowAll;
    menuStateByScene["SettingUI"] = MainMenuState::ShowAll;
    menuStateByScene["SongList"] = MainMenuState::ShowAll;
    menuStateByScene["AchievementListUI"] = MainMenuState::ShowAll;
    menuStateByScene["ResultUI"] = MainMenuState::ShowTopBar;
    menuStateByScene["MainGame"] = MainMenuState::HideAll;
    menuStateByScene["JoinRoom"] = MainMenuState::HideAll;
    // The id doubles as the "already subscribed" mark: a repeated call refills the table but adds
    // no second handler, which would set up the menu twice per focus change.
    if (auto* navigator = Navigator(); navigator && !focusedId) {
        focusedId = navigator->SceneFocused.Add([](const std::string& name) {
            if (SceneManager::Exists()) SceneManager::Instance()->OnSceneOpened(name);
        });
    }
    // A stored 1 means the prompt was opened in an earlier run, and CheckShowRatingInGame then
    // returns at once.
    isShow = engine::Prefs::GetInt(PLAYERPREF_SHOWRATING, 0) == 1;
}

void SceneManager::SetShouldPlay(bool value) {
    MidiPlayer::Instance()->SetShouldPlay(value);
}

void SceneManager::OpenScene(Scenes scene, ui::SceneData data, bool playAnm, const std::string& menu) {
    // Asking for the current screen reopens nothing and only sets the play flag again: false for
    // MainGame, true for the others.
    if (scene == currentScene) {
        SetShouldPlay(scene != Scenes::MainGame);
        return;
    }
    if (scene == Scenes::MainGame) {
        // Counted when the request is made, before the 0.3 s wait. A request made while MainGame
        // is already current has returned above and is not counted.
        GamePlayerPrefs::SetGameCount(GamePlayerPrefs::GameCount() + 1);
        auto* session = GameManager::Instance()->SessionData();
        if (session && session->currentLevel && session->currentLevel->songData)
            GameRecord::AddRetryCount(session->currentLevel->songData->ID);
        else
            engine::Log::Warning("SceneManager: play scene opened without a current song");
        LogManager::Log_GameStart(menu);
        ui::Scheduler::Default().RunTask(IEOpenMainGame(std::move(data)), ui::Segment::Update, TASK_TAG);
        SetShouldPlay(false);
        return;
    }
    if (playAnm) {
        // A dropped request returns before SetShouldPlay, so it leaves the player's flag alone
        // too.
        if (!canChangeScene) return;
        ui::Scheduler::Default().RunTask(IEOpenScene(scene, std::move(data)), ui::Segment::Update, TASK_TAG);
        SetShouldPlay(true);
        return;
    }
    // The immediate path neither checks canChangeScene nor raises onSceneChange. The ids are
    // already updated when OpenScene returns.
    OnProgressChangeScene(scene, std::move(data));
    SetShouldPlay(true);
}

engine::Routine SceneManager::IEOpenMainGame(ui::SceneData data) {
    using namespace Nuvo::Utils::MessageBus;
    // Announced before the wait, so listeners have the 0.3 s to react while the old screen is
    // still up.
    MessageBus::Annouce(std::make_shared<Message>(MessageBusType::PlaySongAction));
    co_await engine::Seconds{MAIN_GAME_DELAY};
    if (!SceneManager::Exists()) co_return;
    OnProgressChangeScene(Scenes::MainGame, std::move(data));
}

engine::Routine SceneManager::IEOpenScene(Scenes scene, ui::SceneData data) {
    canChangeScene = false;
    // Raised before the wait so the outgoing tab can slide away during the 0.12 s; the settings
    // screen starts its hide animation from here.
    if (!onSceneChange.Empty()) onSceneChange.Invoke(scene);
    co_await engine::Seconds{SCENE_CHANGE_DELAY};
    OnProgressChangeScene(scene, std::move(data));
    canChangeScene = true;
}

engine::Routine SceneManager::IECheckShowRatingPopUp() {
    co_await engine::Seconds{RATING_CHECK_DELAY};
    CheckShowRatingInGame();
}

void SceneManager::OnProgressChangeScene(Scenes scene, ui::SceneData data) {
    // The old id must be saved before it is overwritten, and both are set before ShowScreen,
    // because the focus handler passes currentScene on to the menu.
    beforeScene = currentScene;
    currentScene = scene;
    const std::string name = SceneNames::GetSceneName(scene);
    if (auto* navigator = Navigator()) navigator->ShowScreen(name, std::move(data));
    Nuvo::Utils::AnalyticsHelper::LogOpenScene(name);
    // beforeScene is now the screen just left. Coming from the online screens, the bottom bar
    // stays as it is and no rating check is queued, so OnlineMainGame to ResultUI never counts
    // towards the prompt.
    if (beforeScene == Scenes::JoinRoom || beforeScene == Scenes::OnlineMainGame) return;
    if (scene == Scenes::HomeUI || scene == Scenes::SongList) {
        if (auto* menu = mainMenu.Get()) menu->SetBottomBarActive(true);
    } else if (scene == Scenes::ResultUI) {
        if (auto* menu = mainMenu.Get()) menu->SetBottomBarActive(false);
        ui::Scheduler::Default().RunTask(IECheckShowRatingPopUp(), ui::Segment::Update, TASK_TAG);
    }
}

void SceneManager::OpenPopup(Scenes popup, ui::SceneData data) {
    const std::string name = SceneNames::GetSceneName(popup);
    if (name == "IAP") {
        if (auto* videos = Nuvo::Utils::VideoAdsHelper::Instance())
            videos->HandleShowResultRewardDiamond(Nuvo::Utils::VideoAdsHelper::ShowResult::Finished);
        return;
    }
    engine::Log::Info("Opening Popup: " + name);
    Nuvo::Utils::AnalyticsHelper::LogOpenScene(name);
    if (auto* navigator = Navigator()) navigator->PushPopup(name, std::move(data));
}

void SceneManager::CloseScene() {
    if (auto* navigator = Navigator()) navigator->CloseTop();
}

void SceneManager::SetLoadingVisible(bool isActive) {
    auto* navigator = Navigator();
    if (!navigator) return;
    if (isActive)
        navigator->ShowLoadingOverlay(0.6f, 0, {});
    else
        navigator->HideLoadingOverlay(false);
}

void SceneManager::LoadMenu() {
    if (auto* navigator = Navigator()) navigator->LoadMenuLayer("MainMenu");
}

void SceneManager::RegisterMenu(MainMenuController* menu) {
    mainMenu = menu;
    isMenuReady = true;
}

void SceneManager::OnSceneOpened(const std::string& sceneName) {
    lastOpenSceneName = sceneName;
    SetupMainMenu(sceneName);
}

void SceneManager::SetupMainMenu(const std::string& sceneName) {
    auto* menu = mainMenu.Get();
    // isMenuReady stays true once a menu has registered, so the reference is checked as well.
    if (!isMenuReady || !menu) return;
    auto it = menuStateByScene.find(sceneName);
    if (it == menuStateByScene.end()) return;
    menu->SetMenuState(it->second);
    menu->ResetToggleMainMenu(currentScene);
}

void SceneManager::OnMenuHome() {
    if (auto* menu = mainMenu.Get()) menu->ChangeToggleWhenOnline();
}

void SceneManager::ToggleMainMenuTopBarStarsAndCoinsForScene(Scenes scene) {
    if (auto* menu = mainMenu.Get()) menu->SetStarsAndCoinsVisible(scene != Scenes::HomeUI);
}

void SceneManager::CheckShowRatingInGame() {
    if (isShow) return;
    // Zero marks the threshold as not read yet. It is fetched at the first check and then kept; a
    // missing config or a value of 0 or less gives defaultRatingCondition.
    if (ratingCondition == 0) {
        auto* configs = GameManager::Instance()->GameConfigs();
        ratingCondition =
            configs && configs->ratingCondition > 0 ? configs->ratingCondition : defaultRatingCondition;
    }
    // The count lives in memory only and starts at 0 with each manager. With a threshold of 5, the
    // fifth check opens the prompt.
    ++countingEndGame;
    if (countingEndGame >= ratingCondition) {
        OpenPopup(Scenes::RatePopUp);
        isShow = true;
        // Saved at once, so later runs skip the prompt whatever the player does in the popup.
        engine::Prefs::SetInt(PLAYERPREF_SHOWRATING, 1);
        engine::Prefs::Save();
    }
}

// The box's Yes slot carries the "no" text and an empty handler, while its No slot carries the
// "yes" text and quits. Label and handler belong together, so move them as a pair.
void SceneManager::OpenExitConfirmation() {
    MessageBoxDataModel model;
    model.message = ui::Localization::Get("pu_exit_title");
    model.messageYes = ui::Localization::Get("pu_exit_btn_no");
    model.OnYesButtonClicked = [] {};
    model.messageNo = ui::Localization::Get("pu_exit_btn_yes");
    model.OnNoButtonClicked = [] { engine::Application::Quit(); };
    OpenPopup(Scenes::MessageBoxPopup, std::move(model));
}

}  // namespace Nuvo::Keyrun
