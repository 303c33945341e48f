#pragma once
// The song list screen (scene "SongList", a tab of the menu layer): every catalogue song in a recycled
// list (SongListView) under a header with the player's lives and diamonds.
//
//   SongListSceneController::RegisterScene();
//   SceneManager::Instance()->OpenScene(Scenes::SongList, {}, true, "");
//
// Each time the tab is enabled it slides in ("showtoleft" coming from the home screen, else
// "showtoright"), clears the session's song-list attention flag and refreshes the list from the game
// data store (the ad rows get the menu layer's camera for their impressions, unless the view has one);
// an animated change away slides it out ("hidetoright" toward the home screen, else
// "hidetoleft"). The back key asks for the exit box.
#include <string>

#include "game/player/SongDataModel.h"
#include "game/screens/ProjectConstants.h"
#include "game/screens/SongListView.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/anim/Animator.h"
#include "platform/ui/Delegate.h"
#include "platform/ui/Label.h"
#include "platform/ui/SceneController.h"

namespace Nuvo::Keyrun {

class SongListSceneController : public ui::SceneController {
public:
    using Scenes = ProjectConstants::Scenes;
    static constexpr const char* SCENE_NAME = "SongList";
    static constexpr const char* TRIGGER_SHOW_TO_LEFT = "showtoleft";
    static constexpr const char* TRIGGER_SHOW_TO_RIGHT = "showtoright";
    static constexpr const char* TRIGGER_HIDE_TO_LEFT = "hidetoleft";
    static constexpr const char* TRIGGER_HIDE_TO_RIGHT = "hidetoright";
    // Seconds of the slide in; the slide out fits the navigation's animated change.
    static constexpr float SHOW_SECONDS = 0.28f;
    static constexpr float HIDE_SECONDS = 0.12f;
    // The header's song count: "{0} songs", and "{0} song" for one.
    static constexpr const char* SONG_COUNT_KEY = "songlist_count";
    static constexpr const char* SONG_COUNT_ONE_KEY = "songlist_count_one";

    static void RegisterScene();
    // Builds the screen under the layer; answers the controller.
    static ui::SceneController* BuildScene(engine::GameObject& layer);

    engine::Ref<SongListView> viewSongList;
    engine::Ref<engine::Animator> anmController;
    // Header counters (shown while there is no menu layer, whose top bar has its own) and the
    // empty-catalogue note; all optional.
    engine::Ref<engine::GameObject> counters;
    engine::Ref<ui::Label> lbLives;
    engine::Ref<ui::Label> lbDiamonds;
    engine::Ref<ui::Label> lbSongCount;
    engine::Ref<engine::GameObject> emptyNote;

    void OnActivated() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnBackKey() override;
    void OnFocusChanged(bool focused) override;
    void Update() override;

    void OnSceneChange(Scenes target);
    // The view's song event; nothing to do here.
    void OnSongClicked(const SongDataModelRef& /*song*/) {}

private:
    void HookView();
    void UnhookView();
    void RefreshHeader();

    engine::Ref<SongListView> hookedView_;
    ui::Delegate<const SongDataModelRef&>::Id viewHook_ = 0;
    ui::Delegate<Scenes>::Id sceneChangeHook_ = 0;
    int shownLives_ = -1;
    int shownDiamonds_ = -1;
};

}  // namespace Nuvo::Keyrun
