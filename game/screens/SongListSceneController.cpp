/*
 * Runs the song list tab: it listens to the list view and to scene changes while enabled, and
 * keeps the header in step with the profile. OnEnable refreshes the list before the header,
 * because the song count is read from the view once it has taken the catalogue. Update then polls
 * lives and diamonds and rewrites the header when either differs from the last value shown.
 * OnDisable drops both subscriptions. The callbacks hold a Ref and check it, so a call that
 * outlives the controller does nothing.
 */
#include "game/screens/SongListSceneController.h"

#include <memory>
#include <string>

#include "game/foundation/ScreenLook.h"
#include "game/player/GameManager.h"
#include "game/player/ProfileHelper.h"
#include "game/player/SessionDataModel.h"
#include "game/screens/SceneManager.h"
#include "platform/engine/Log.h"
#include "platform/ui/SceneNavigator.h"

namespace Nuvo::Keyrun {

using ProjectConstants::SceneNames;

void SongListSceneController::RegisterScene() { ui::SceneNavigator::RegisterScene(SCENE_NAME, BuildScene); }

void SongListSceneController::HookView() {
    // OnActivated and OnEnable both come here, so the earlier hook goes first; otherwise one tap
    // would be reported twice.
    UnhookView();
    auto* view = viewSongList.Get();
    if (!view) return;
    engine::Ref<SongListSceneController> self(this);
    viewHook_ = view->OnSongClicked.Add([self](const SongDataModelRef& song) {
        if (auto* controller = self.Get()) controller->OnSongClicked(song);
    });
    // Remembers which view issued the id, so UnhookView removes it from that view even if
    // viewSongList has been reassigned since.
    hookedView_ = viewSongList;
}

void SongListSceneController::UnhookView() {
    if (auto* view = hookedView_.Get()) view->OnSongClicked.Remove(viewHook_);
    hookedView_.Reset();
    viewHook_ = 0;
}

void SongListSceneController::OnActivated() { HookView(); }

void SongListSceneController::OnEnable() {
    SceneController::OnEnable();
    auto* navigation = SceneManager::Instance();
    if (auto* animator = anmController.Get())
        animator->SetTrigger(navigation->BeforeScene() == Scenes::HomeUI ? TRIGGER_SHOW_TO_LEFT
                                                                         : TRIGGER_SHOW_TO_RIGHT);
    engine::Log::Error(SceneNames::GetSceneName(navigation->CurrentScene()));

    // Keeps a single subscription if the tab is enabled twice without a disable in between; two
    // would fire the slide-out trigger twice.
    navigation->onSceneChange.Remove(sceneChangeHook_);
    engine::Ref<SongListSceneController> self(this);
    sceneChangeHook_ = navigation->onSceneChange.Add([self](Scenes target) {
        if (auto* controller = self.Get()) controller->OnSceneChange(target);
    });
    HookView();

    auto* store = GameManager::Instance();
    if (auto* session = store->SessionData()) session->needAttentionSongList = false;
    if (auto* view = viewSongList.Get()) {
        // The ad rows count their impressions through the menus' camera.
        if (auto* menu = navigation->MainMenu(); menu && !view->cameraForImpesstionNativeAds)
            view->cameraForImpesstionNativeAds = menu->menuCamera;
        // The camera is set first because an ad row copies it when it is spawned, which this
        // refresh can bring about.
        view->RefreshSongList(store->storeData);
    }
    RefreshHeader();
}

void SongListSceneController::OnDisable() {
    // Asks Exists first, so that disabling the tab does not rely on the manager still being there.
    if (SceneManager::Exists()) SceneManager::Instance()->onSceneChange.Remove(sceneChangeHook_);
    sceneChangeHook_ = 0;
    UnhookView();
    SceneController::OnDisable();
}

void SongListSceneController::OnBackKey() {
    // Without a registered message box scene the back key does nothing.
    if (ui::SceneNavigator::IsSceneRegistered(SceneNames::GetSceneName(Scenes::MessageBoxPopup)))
        SceneManager::Instance()->OpenExitConfirmation();
}

void SongListSceneController::OnFocusChanged(bool focused) {
    // Back from a popup (lives, a purchase): the counters and the rows may have changed.
    if (!focused) return;
    if (auto* view = viewSongList.Get()) view->RefreshListItemRecord();
    RefreshHeader();
}

void SongListSceneController::Update() {
    auto* profile = ProfileHelper::Instance();
    // Comparing first avoids rewriting the labels on every frame.
    if (profile->CurrentLife() != shownLives_ || profile->CurrentDiamond() != shownDiamonds_) RefreshHeader();
}

void SongListSceneController::OnSceneChange(Scenes target) {
    if (auto* animator = anmController.Get())
        animator->SetTrigger(target == Scenes::HomeUI ? TRIGGER_HIDE_TO_RIGHT : TRIGGER_HIDE_TO_LEFT);
}

void SongListSceneController::RefreshHeader() {
    auto* profile = ProfileHelper::Instance();
    // Stored whether or not the labels exist; otherwise a layout without them would refresh the
    // header on every Update.
    shownLives_ = profile->CurrentLife();
    shownDiamonds_ = profile->CurrentDiamond();
    if (auto* lives = lbLives.Get()) lives->SetText(std::to_string(shownLives_));
    if (auto* diamonds = lbDiamonds.Get()) diamonds->SetText(std::to_string(shownDiamonds_));
    const auto* view = viewSongList.Get();
    // Counts songs, not ad places. A missing view counts as 0, which also brings up the empty
    // note.
    const int songs = view ? static_cast<int>(view->ListSongData().size()) : 0;
    if (auto* count = lbSongCount.Get()) {
        count->SetText(std::to_string(songs) + (songs == 1 ? " song" : " songs"));
        ScreenLook::Keyed(*count, songs == 1 ? SONG_COUNT_ONE_KEY : SONG_COUNT_KEY, {std::to_string(songs)});
    }
    if (auto* note = emptyNote.Get()) note->SetActive(songs == 0);
    if (auto* group = counters.Get()) group->SetActive(!SceneManager::Instance()->IsMenuReady());
}

}  // namespace Nuvo::Keyrun
