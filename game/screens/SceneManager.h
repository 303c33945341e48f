#pragma once
// The game's scene navigation: every screen and popup change goes through here, by scene id.
//
//   SceneManager::Instance()->OpenScene(Scenes::HomeUI, {}, true, "");
//   SceneManager::Instance()->OpenScene(Scenes::MainGame, {}, false, "home");   // play-scene sequence
//   SceneManager::Instance()->OpenPopup(Scenes::LivesPopup);
//
// On top of the scene-stack layer it adds: the play-scene opening sequence (game and retry counters,
// the game-start event, PlaySongAction on the bus, 0.3 s, then the switch), the animated tab change
// (0.12 s; a second one during it is dropped), the menu layer's state per screen, the rating prompt
// 1.5 s after a switch to the result screen, and the exit box of the back key.
// Delayed steps run on the default scheduler's per-frame segment. Main thread only.
#include <memory>
#include <string>
#include <unordered_map>

#include "game/foundation/MonoSingleton.h"
#include "game/screens/MainMenuController.h"
#include "game/screens/MainMenuState.h"
#include "game/screens/ProjectConstants.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"
#include "platform/ui/Delegate.h"
#include "platform/ui/SceneController.h"

namespace Nuvo::Keyrun {

class SceneManager : public MonoSingleton<SceneManager> {
public:
    using Scenes = ProjectConstants::Scenes;

    static constexpr const char* PLAYERPREF_SHOWRATING = "showRatingInGame";
    static constexpr float MAIN_GAME_DELAY = 0.3f;
    static constexpr float SCENE_CHANGE_DELAY = 0.12f;
    static constexpr float RATING_CHECK_DELAY = 1.5f;
    static constexpr const char* TASK_TAG = "SceneManager";

    // Scene name -> menu-layer state; filled by Initialize. Names not in it leave the menu as it is.
    static std::unordered_map<std::string, MainMenuState> menuStateByScene;

    // Installs the lives-popup and current-screen hooks of the player services.
    void Awake() override;
    void OnDestroy() override;

    // Once, from the start-up sequence: menu table, SceneFocused subscription, rating flag.
    void Initialize();

    void OpenScene(Scenes scene, ui::SceneData data = {}, bool playAnm = false, const std::string& menu = "");
    void OpenPopup(Scenes popup, ui::SceneData data = {});
    void CloseScene();
    void SetLoadingVisible(bool isActive);
    void LoadMenu();
    void RegisterMenu(MainMenuController* menu);
    void OnSceneOpened(const std::string& sceneName);
    void SetupMainMenu(const std::string& sceneName);
    void OnMenuHome();
    void ToggleMainMenuTopBarStarsAndCoinsForScene(Scenes scene);
    void CheckShowRatingInGame();
    void OpenExitConfirmation();

    // Raised just before an animated screen change.
    ui::Delegate<Scenes> onSceneChange;

    Scenes CurrentScene() const { return currentScene; }
    Scenes BeforeScene() const { return beforeScene; }
    const std::string& LastOpenSceneName() const { return lastOpenSceneName; }
    bool CanChangeScene() const { return canChangeScene; }
    bool IsRatingShown() const { return isShow; }
    int CountingEndGame() const { return countingEndGame; }
    int RatingCondition() const { return ratingCondition; }
    bool IsMenuReady() const { return isMenuReady; }
    MainMenuController* MainMenu() const { return mainMenu.Get(); }

    int defaultRatingCondition = 5;

private:
    engine::Routine IEOpenMainGame(ui::SceneData data);
    engine::Routine IEOpenScene(Scenes scene, ui::SceneData data);
    engine::Routine IECheckShowRatingPopUp();
    void OnProgressChangeScene(Scenes scene, ui::SceneData data);
    void SetShouldPlay(bool value);

    Scenes currentScene = Scenes::ScenesManager;
    Scenes beforeScene = Scenes::ScenesManager;
    engine::Ref<MainMenuController> mainMenu;
    bool isMenuReady = false;
    int countingEndGame = 0;
    int ratingCondition = 0;
    bool isShow = false;
    bool canChangeScene = true;
    std::string lastOpenSceneName;
    ui::Delegate<const std::string&>::Id focusedId = 0;
};

}  // namespace Nuvo::Keyrun
