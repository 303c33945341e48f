#pragma once
// The play screen ("MainGame"): each opening gets the tiles of the session's current song, spends a
// life once they are ready, prepares a run on the run engine and, when the run ends, opens the continue
// popup or the result screen.
//
//   MainGameSceneController::RegisterScene();   // builder under "MainGame"
//   SceneManager::Instance()->OpenScene(Scenes::MainGame, {}, false, "home");
//
// Load pipeline (every opening, OnActivated): the loader's and the run engine's handlers are set once,
// the display goes to Initialized, the loading panel (the level loader's object) shows, then:
//   - same song as the run engine's last one (same storeID and version, tiles complete): a life is
//     spent and the run starts at once;
//   - else C_StartGame on the default scheduler: 0.1 s, then the shipped tile data of the song when its
//     version matches (a life is spent once the tiles are set), else the download through the level
//     loader, its parse and the tile preparation (tile cache or conversion).
// A download error shows the back and retry buttons with "er_download_song_failed"; a file that cannot
// be read shows them with "er_parse_song_failed" (its copy leaves the download cache, so a retry fetches
// it again). Retry runs the pipeline again; back (and the home button) opens the song list. No life is
// spent on a failed load, nor by load steps that end after the player left (they are stopped or ignored).
//
// Each opening also installs the run engine's revive gate (KeyrunGamePlay::rewardedVideoAvailable) on
// the ad policy: AdsManager::IsRewardedVideoAvailable.
//
// Back key: leaves to the song list while the screen loads, shows an error or waits on its start tile;
// ignored while a run moves (a stray press must not throw the run away); the continue popup takes it
// while it is open.
//
// The continue popup and the result screen are opened with this controller as data: a
// std::any holding MainGameSceneController*. Main thread only.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/play/LevelDataModel.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressBar.h"
#include "platform/ui/SceneController.h"
#include "platform/ui/Scheduler.h"

namespace Nuvo::Keyrun {

class InGameUIController;
class KeyrunGamePlay;
class LevelLoader;
class PlaySceneView;

class MainGameSceneController : public ui::SceneController {
public:
    enum class UIState : int {
        Initialized = 0,
        Downloading = 1,
        DownloadError = 2,
        ParsingLevelData = 3,
        ParseError = 4,
        TransitioningToGamePlay = 5,
    };

    static constexpr const char* SCENE_NAME = "MainGame";
    // Tag of the screen's own scheduler tasks (load steps, the hiding task).
    static constexpr const char* TASK_TAG = "MainGameScene";
    static constexpr float HIDE_DELAY = 0.1f;
    static constexpr float START_DELAY = 0.1f;
    static constexpr float SHIPPED_DATA_DELAY = 0.25f;

    // Registers the builder of the play screen with the scene navigator.
    static void RegisterScene();
    // The builder: playfield, run engine, HUD, loading panel, home and listen buttons.
    static ui::SceneController* BuildScene(engine::GameObject& layer);

    // --- Scene parts (set by the builder; tests may set their own) ---
    engine::Ref<LevelLoader> levelLoader;
    engine::Ref<KeyrunGamePlay> gamelogic;
    // The playfield the run engine drives (not owned unless given with SetOwnedPlayfield).
    InGameUIController* playfield = nullptr;
    engine::Ref<ui::ProgressBar> progressbar;
    engine::Ref<ui::Label> lbMessage;
    // The song's name on the loading panel.
    engine::Ref<ui::Label> lbSongName;
    engine::Ref<ui::Button> backButton;
    engine::Ref<ui::Button> retryButton;
    engine::Ref<PlaySceneView> sceneView;
    // Shown while the run waits on its start tile; a press plays the song by itself.
    engine::Ref<engine::GameObject> listenButton;
    engine::Ref<engine::GameObject> homeButton;
    // Hidden 0.1 s after each opening.
    std::vector<engine::Ref<engine::GameObject>> listToDisable;

    // --- State ---
    UIState currentState = UIState::Initialized;
    // The song being opened.
    std::shared_ptr<LevelDataModel> levelData;
    // The last data text (kept while it is handled, then cleared).
    std::string command;

    int CurTimesRevivedThisSong() const { return curTimesRevivedThisSong_; }
    void SetCurTimesRevivedThisSong(int value) { curTimesRevivedThisSong_ = value; }

    // Takes ownership of the playfield (the builder's); it outlives the run engine's use of it.
    void SetOwnedPlayfield(std::unique_ptr<InGameUIController> field);

    // --- Hooks ---
    void OnActivated() override;
    void OnData(const ui::SceneData& data) override;
    void OnDisable() override;
    void OnBackKey() override;
    void LateUpdate() override;

    // --- Operations ---
    void LoadLevel();
    engine::Routine C_StartGame();
    void OnSongParsed(bool isSucceed, std::shared_ptr<LevelDataModel> level);
    void OnSongDownloading(float progress);
    void OnSongDownloadError(const std::string& error);
    void StartNewGame();
    void OnGameOver();
    void ContinueGame(bool afterPause);
    void EndGame();
    void OnHomeButtonClicked();
    // The listen button: the run plays itself (listen mode).
    void OnListenButtonClicked();
    // The error display's buttons.
    void OnRetryButtonClicked();
    void OnBackButtonClicked();
    void RefreshUI(UIState state);
    void ChangeState(UIState state);

    // True when the run engine holds complete tiles of this song.
    bool HasTilesOf(const LevelDataModel& level) const;
    UIState CurrentState() const { return currentState; }

protected:
    void OnDestroy() override;

private:
    // The loader's, the run engine's and the buttons' handlers, each registered once.
    void BindHandlers();
    void UnbindHandlers();
    void HideListToDisable();
    // The song's name and best score on the loading panel and the HUD.
    void ShowSongInfo();
    // Tiles are set on the run engine for levelData: the next opening of the same song may reuse them.
    void MarkTilesReady();
    void SetPlayfieldStarted(bool started);

    int curTimesRevivedThisSong_ = 0;
    // The run engine's tiles are complete for this song (storeID, version).
    bool tilesReady_ = false;
    std::string tilesStoreID_;
    int tilesVersion_ = 0;
    bool buttonsBound_ = false;
    // This opening loads the song's shipped tiles: the panel says they are prepared, not downloaded.
    bool fromShippedData_ = false;
    std::unique_ptr<InGameUIController> ownedPlayfield_;
};

}  // namespace Nuvo::Keyrun
