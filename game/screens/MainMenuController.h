#pragma once
// The persistent menu layer (scene "MainMenu"): the top bar (lives with the regeneration countdown,
// diamonds, the level bar, total stars and crowns) and the tab bar (home, online room, song list,
// achievements, settings). The navigation tells it per focused screen which bars to show
// (SetMenuState) and which tab to mark (ResetToggleMainMenu).
//
//   MainMenuController::RegisterScene();                 // the splash screen loads it as the menu layer
//   menu->SetMenuState(MainMenuState::ShowTopBar);       // from SceneManager::SetupMainMenu
//
// Bars slide in from 250 units above (top) or below (bottom) their place and slide back out. HideAll
// deactivates the whole layer 1 s later; a state that shows a bar within that second cancels the pending
// deactivation, so the menu never disappears under a screen that asked for it.
// While enabled it follows the profile through the message bus: lives (a pop when they grow, a pulse at
// 3 or fewer, the countdown "mm:ss" while below the maximum), diamonds (a pop when they grow), stars and
// crowns, and the lose-a-life animation when a song is opened. Each enable refreshes every label a
// frame later. The lives and diamonds labels only ever hold decimal numbers.
// Every view reference is optional: a bare controller (tests) keeps its state and calls alone.
#include <array>
#include <string>
#include <vector>

#include "game/foundation/Message.h"
#include "game/play/SongTileData.h"
#include "game/screens/MainMenuState.h"
#include "game/screens/ProjectConstants.h"
#include "platform/engine/Camera.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"
#include "platform/engine/anim/Animation.h"
#include "platform/engine/anim/AnimationState.h"
#include "platform/ui/GridLayout.h"
#include "platform/ui/Label.h"
#include "platform/ui/SceneController.h"
#include "platform/ui/Scheduler.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/TweenPosition.h"
#include "platform/ui/Widget.h"

namespace Nuvo::Keyrun {

class MainMenuController : public ui::SceneController {
public:
    using Message = Nuvo::Utils::MessageBus::Message;

    static constexpr const char* SCENE_NAME = "MainMenu";
    static constexpr const char* WARNING_ANIMATION_NAME = "PulsingAnimation";
    static constexpr const char* ADD_ANIMATION_NAME = "DiamondEffectInMainMenu";
    static constexpr const char* MINUS_LIFE_ANIMATION_NAME = "minuslifewhenplaysong";
    static constexpr int IndexAnimationAdd = 0;
    static constexpr int IndexAnimationWarning = 1;
    static constexpr float HIDE_ALL_DELAY = 1.0f;
    static constexpr float OFFLINE_TAB_WIDTH = 161;
    static constexpr const char* TASK_TAG = "MainMenuController";
    // Over the play field's camera, which clears the screen.
    static constexpr int MENU_CAMERA_DEPTH = 10;

    static void RegisterScene();
    // Builds the layer under the navigator's menu layer; answers the controller.
    static ui::SceneController* BuildScene(engine::GameObject& layer);

    // --- Scene references (all optional) ---
    engine::Ref<engine::GameObject> liveBG;
    engine::Ref<engine::Camera> menuCamera;
    engine::Ref<ui::Widget> topBar;
    engine::Ref<ui::Widget> bottomBar;
    engine::Ref<ui::TweenPosition> tweenTopBar;
    engine::Ref<ui::TweenPosition> tweenBottomBar;
    float menubarFloatDistance = 250;
    engine::Ref<engine::GameObject> topBarStarsAndCoins;
    engine::Ref<ui::Label> lbLife, lbLifeCountdown, lbDiamond, lbStar, lbCrown, lbLevel;
    engine::Ref<engine::GameObject> goLifeCountdown;
    // The tab bar by position: 0 home, 1 online room, 2 song list, 3 achievements, 4 settings.
    std::vector<engine::Ref<ui::Toggle>> btns;
    engine::Ref<engine::GameObject> onlineObj;
    engine::Ref<ui::GridLayout> gridToggle;
    std::array<engine::Ref<engine::Animation>, 2> lifeAnims;
    std::array<engine::Ref<engine::Animation>, 2> diamondAnims;
    engine::AnimationState* asWarnLife = nullptr;
    int minMetricLife = 3;
    int minMetricDiamonds = 3;
    engine::Ref<engine::Animation> animAchievementTab, animSonglistTab;
    // Filled only by the debug listing.
    std::vector<SongTileData> songTileDataObjs;

    ui::Widget* TopBar() const { return topBar.Get(); }
    ui::Widget* BottomBar() const { return bottomBar.Get(); }
    engine::GameObject* TopBarStarsAndCoins() const { return topBarStarsAndCoins.Get(); }
    MainMenuState CurrentState() const { return currentState; }
    const std::array<std::string, 60>& Int2String() const { return int2string; }
    // A deactivation after HideAll is waiting.
    bool DisablePending() const { return pendingDisable_.IsRunning(); }

    // --- Hooks ---
    void OnFirstStart() override;
    void OnActivated() override;
    void OnEnable() override;
    void OnDisable() override;

    // --- Called by the navigation ---
    virtual void SetMenuState(MainMenuState nextState);
    virtual void ResetToggleMainMenu(ProjectConstants::Scenes scene);
    // Does nothing.
    virtual void ChangeToggleWhenOnline() {}
    // The tab bar's object on or off (the navigation's per-screen rule).
    virtual void SetBottomBarActive(bool active);
    virtual void SetStarsAndCoinsVisible(bool visible);

    void SetPosForToggle();
    void DelayedDisable(float delay);

    // --- Bus handlers ---
    void OnLifeGenerateTimeCountdown(const Message& msg);
    void OnUserLifeChanged(const Message& msg);
    void OnDiamondChanged(const Message& msg);
    void OnUserPlayRecordChanged(const Message& msg);
    void PlayAnmMinusLifeWhenPlaySong(const Message& msg);
    void OnUserDataChanged(const Message& msg);
    void OnUserLevelChanged(const Message& msg);

    void ShowWarningLifeAnimation(int currentLife);
    void StopWarningLifeAnimation();
    void ShowWarningDiamondAnimation(int) {}
    void OnUserXPChanged(int) {}
    void SetSonglist(bool) {}
    void CheckAttentionTabs();
    // Debug listing: the shipped tile data of every catalogue song, with two log lines.
    void DebugLoadAllSongTileData();

    // The countdown text for a remaining time: "mm:ss", and "h:mm:ss" from an hour on.
    std::string CountdownText(int seconds) const;

private:
    engine::Routine RefreshUserView();
    engine::Routine RefreshUserRecordView();
    engine::Routine DelayedDisableTask(float delay);
    void ShowTopBar(bool shown);
    void ShowBottomBar(bool shown);
    void ActivateMenuObject();
    void SetRecordLabels();
    void Subscribe(bool on);

    MainMenuState currentState = MainMenuState::HideAll;
    std::array<std::string, 60> int2string;
    ui::TaskHandle pendingDisable_;
    int _ccount = 0;
};

}  // namespace Nuvo::Keyrun
