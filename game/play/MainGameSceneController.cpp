/*
 * Runs one visit to the play screen as a state machine. OnActivated binds the handlers and calls
 * LoadLevel, which either reuses the run engine's tiles or starts the C_StartGame routine; both
 * ways end in StartNewGame, directly or through OnSongParsed and the tile preparation.
 * currentState decides what the loading panel shows and whether the retry button, the back key and
 * a new start are accepted. The shared levelData record is filled in along the way and handed to
 * the run engine. Waiting steps hold a weak Ref to the controller and test it on resuming, and
 * OnDisable stops what is still pending.
 */
#include "game/play/MainGameSceneController.h"

#include <any>
#include <utility>

#include "game/ads/AdsManager.h"
#include "game/foundation/AssetDownloader.h"
#include "game/foundation/Helpers.h"
#include "game/foundation/VariableUtilities.h"
#include "game/play/InGameUIController.h"
#include "game/play/KeyrunGamePlay.h"
#include "game/play/LevelLoader.h"
#include "game/play/PlaySceneView.h"
#include "game/play/SaveBinarySongDataSystem.h"
#include "game/player/AchievementHelper.h"
#include "game/player/GameManager.h"
#include "game/player/HighScoreManager.h"
#include "game/player/LivesManager.h"
#include "game/player/SessionDataModel.h"
#include "game/screens/ProjectConstants.h"
#include "game/screens/SceneManager.h"
#include "game/telemetry/AnalyticsHelper.h"
#include "platform/engine/Log.h"
#include "platform/ui/Localization.h"
#include "platform/ui/SceneNavigator.h"

namespace Nuvo::Keyrun {

namespace {

using ProjectConstants::Scenes;
using Nuvo::Utils::LivesManager;

SessionDataModel* Session() {
    return GameManager::Exists() ? GameManager::Instance()->SessionData() : nullptr;
}

// Does nothing when there is no lives manager, so a run then starts without a charge.
void SpendLife() {
    if (auto* lives = LivesManager::Instance()) lives->IncreaseLife(-1);
}

// Scene data may hold a std::string or a C string. The pointer form of any_cast gives null on
// another type instead of throwing, so data such as a controller pointer yields an empty text, as
// does a null C string.
std::string TextOf(const ui::SceneData& data) {
    if (const auto* s = std::any_cast<std::string>(&data)) return *s;
    if (const auto* c = std::any_cast<const char*>(&data)) return *c ? *c : "";
    return {};
}

}  // namespace

void MainGameSceneController::RegisterScene() { ui::SceneNavigator::RegisterScene(SCENE_NAME, BuildScene); }

// playfield is a plain pointer into ownedPlayfield_, so both are set together; a playfield owned
// before is destroyed by the move.
void MainGameSceneController::SetOwnedPlayfield(std::unique_ptr<InGameUIController> field) {
    ownedPlayfield_ = std::move(field);
    playfield = ownedPlayfield_.get();
}

// The owned playfield dies with this controller, so the run engine must let go of it first or it
// would keep a dangling pointer. A playfield that was set on the engine by someone else is left in
// place.
void MainGameSceneController::OnDestroy() {
    UnbindHandlers();
    ui::Scheduler::Default().KillTasks(TASK_TAG);
    if (auto* game = gamelogic.Get()) {
        game->OnGameOver = nullptr;
        if (ownedPlayfield_ && game->Playfield() == ownedPlayfield_.get()) game->SetPlayfield(nullptr);
    }
}

// --- Handlers ---

void MainGameSceneController::BindHandlers() {
    if (auto* loader = levelLoader.Get()) {
        LevelLoader& l = *loader;
        // A handler is identified by object and method, so an equal one built here removes the one
        // from an earlier opening. Removing before adding keeps a single registration, which
        // matters most for the error handler because UnbindHandlers leaves it in place; a double
        // one would report one failure twice.
        const decltype(l.OnSongParsed)::Handler parsed(this, &MainGameSceneController::OnSongParsed);
        const decltype(l.OnDownloadSongError)::Handler error(this, &MainGameSceneController::OnSongDownloadError);
        const decltype(l.OnDownloadSongProgress)::Handler progress(this, &MainGameSceneController::OnSongDownloading);
        l.OnSongParsed -= parsed;
        l.OnSongParsed += parsed;
        l.OnDownloadSongError -= error;
        l.OnDownloadSongError += error;
        l.OnDownloadSongProgress -= progress;
        l.OnDownloadSongProgress += progress;
    }
    if (auto* game = gamelogic.Get()) {
        engine::Ref<MainGameSceneController> self(this);
        // Plain assignment replaces the former callback, so no removal is needed here.
        game->OnGameOver = [self] {
            if (self) self->OnGameOver();
        };
    }
    // The click lambdas are not removed by UnbindHandlers, so the flag keeps a second opening from
    // adding them again and running two retries on one press.
    if (!buttonsBound_) {
        buttonsBound_ = true;
        engine::Ref<MainGameSceneController> self(this);
        if (auto* retry = retryButton.Get()) retry->onClick.Add([self] {
            if (self) self->OnRetryButtonClicked();
        });
        if (auto* back = backButton.Get()) back->onClick.Add([self] {
            if (self) self->OnBackButtonClicked();
        });
    }
}

void MainGameSceneController::UnbindHandlers() {
    if (auto* loader = levelLoader.Get()) {
        LevelLoader& l = *loader;
        l.OnSongParsed -= decltype(l.OnSongParsed)::Handler(this, &MainGameSceneController::OnSongParsed);
        l.OnDownloadSongProgress -=
            decltype(l.OnDownloadSongProgress)::Handler(this, &MainGameSceneController::OnSongDownloading);
        // The download-error handler stays until the next opening replaces it.
    }
    if (auto* game = gamelogic.Get()) game->OnGameOver = nullptr;
}

// --- Hooks ---

void MainGameSceneController::OnActivated() {
    // The revive gate of the run engine answers from the game's ad policy.
    KeyrunGamePlay::rewardedVideoAvailable = [] { return AdsManager::Instance()->IsRewardedVideoAvailable(); };

    // 1. Handlers, once each.
    BindHandlers();
    // 2.
    fromShippedData_ = false;
    // The reset must come before LoadLevel: after an earlier run the state is still
    // TransitioningToGamePlay, and StartNewGame would return at once.
    ChangeState(UIState::Initialized);
    // 3.
    if (auto* loader = levelLoader.Get()) loader->GetGameObject().SetActive(true);
    LoadLevel();
    // Carries the screen's tag, so leaving or retrying within the delay cancels it together with
    // the load steps.
    ui::Scheduler::Default().CallDelayed(
        HIDE_DELAY,
        [self = engine::Ref<MainGameSceneController>(this)] {
            if (self) self->HideListToDisable();
        },
        false, ui::Segment::Update, TASK_TAG);
}

void MainGameSceneController::OnData(const ui::SceneData& data) {
    if (!data.has_value()) return;
    command = TextOf(data);
    // Matches by substring and tests replay first, so a text holding both words counts as a
    // replay. Replay only logs the achievement here, while continue also resumes the run engine.
    if (command.find("replay") != std::string::npos) {
        AchievementHelper::LogAchievement("numTimeReplay", 1);
    } else if (command.find("continue") != std::string::npos) {
        AchievementHelper::LogAchievement("numTimeContinue", 1);
        ContinueGame(true);
    }
    command.clear();
}

void MainGameSceneController::OnDisable() {
    // The tile preparation is not stopped by these steps; its completion callback checks for
    // itself whether the screen is still active.
    UnbindHandlers();
    // Load steps of a visit that ended must not start a run on a hidden screen, nor its download land
    // in a later visit (convert, cache, spend a life, restart that visit's run, or show an error on it).
    ui::Scheduler::Default().KillTasks(TASK_TAG);
    if (auto* loader = levelLoader.Get()) loader->CancelDownload();
    SceneController::OnDisable();
}

void MainGameSceneController::OnBackKey() {
    // Only this state consults the run engine. While loading or on an error the engine may still
    // hold the state of the previous run, which must not block leaving.
    if (currentState == UIState::TransitioningToGamePlay && gamelogic) {
        using State = KeyrunGamePlay::GameState;
        const State s = gamelogic->CurrentGameState();
        // A run in progress is not thrown away by a stray press.
        if (s != State::Initialized && s != State::Invalid) return;
    }
    OnHomeButtonClicked();
}

void MainGameSceneController::HideListToDisable() {
    for (auto& object : listToDisable)
        if (auto* o = object.Get()) o->SetActive(false);
}

// --- Loading ---

bool MainGameSceneController::HasTilesOf(const LevelDataModel& level) const {
    // Three things must agree: the song recorded by MarkTilesReady, the level the engine now holds
    // and the requested song. Tiles recorded at version 1 are refused once the song is at version
    // 2, and an empty tile list is refused even when the ids match.
    if (!tilesReady_ || !gamelogic || !level.songData) return false;
    const auto& cached = gamelogic->CachedLevelData();
    if (!cached || !cached->songData) return false;
    const SongDataModel& song = *level.songData;
    return song.storeID == tilesStoreID_ && song.version == tilesVersion_ &&
           cached->songData->storeID == song.storeID && !gamelogic->listTilesData.empty();
}

void MainGameSceneController::MarkTilesReady() {
    tilesReady_ = false;
    if (!levelData || !levelData->songData) return;
    tilesReady_ = true;
    tilesStoreID_ = levelData->songData->storeID;
    tilesVersion_ = levelData->songData->version;
}

// Without a song the panel's label is cleared but the HUD keeps its former text. The best score
// counts as 0 when no high score manager exists.
void MainGameSceneController::ShowSongInfo() {
    const SongDataModel* song = levelData && levelData->songData ? levelData->songData.get() : nullptr;
    if (auto* label = lbSongName.Get()) label->SetText(song ? song->name : std::string());
    if (auto* view = sceneView.Get(); view && song) {
        const int best = HighScoreManager::Exists()
                             ? HighScoreManager::Instance()->GetHighScore(song->storeID, ScoreType::Score)
                             : 0;
        view->SetSongInfo(song->name, best);
    }
}

// levelData is the session's own record, not a copy, so what OnSongParsed writes into it is seen
// by the session too. With no session or level it is null, and C_StartGame goes on with a null
// song.
void MainGameSceneController::LoadLevel() {
    auto* session = Session();
    levelData = session ? session->currentLevel : nullptr;
    ShowSongInfo();
    if (levelData && HasTilesOf(*levelData)) {
        // The tiles of the last run are reused without any loading.
        SpendLife();
        StartNewGame();
        return;
    }
    ui::Scheduler::Default().RunTask(C_StartGame(), ui::Segment::Update, TASK_TAG);
}

engine::Routine MainGameSceneController::C_StartGame() {
    engine::Ref<MainGameSceneController> self(this);
    SongDataModelRef song = levelData ? levelData->songData : SongDataModelRef();
    std::shared_ptr<SongTileData> shipped =
        song ? SaveBinarySongDataSystem::LoadTileDataFromResource(song->storeID) : nullptr;
    // Known before the display changes, so a shipped song never says it downloads.
    fromShippedData_ = shipped && shipped->songDataModel && shipped->songDataModel->version == song->version;
    ChangeState(UIState::Downloading);
    co_await engine::Seconds{START_DELAY};
    if (!self) co_return;
    if (fromShippedData_ && gamelogic) {
        // The engine is first touched about 0.35 s into the load (0.1 + 0.25). Its setup is then
        // spread over frames, and after each wait the references are tested again because the
        // objects may be gone by then.
        co_await engine::Seconds{SHIPPED_DATA_DELAY};
        if (!self || !gamelogic) co_return;
        gamelogic->Initialize();
        co_await engine::NextFrame{};
        if (!self || !gamelogic) co_return;
        // Cleared before the engine's level changes, so a load stopped between here and
        // MarkTilesReady is not taken for a complete set of tiles.
        tilesReady_ = false;
        gamelogic->SetLevelData(levelData);
        co_await engine::NextFrame{};
        if (!self || !gamelogic) co_return;
        gamelogic->SetTilesData(shipped);
        MarkTilesReady();
        co_await engine::NextFrame{};
        if (!self) co_return;
        if (auto* lives = LivesManager::Instance()) lives->ReduceLife();
        StartNewGame();
        co_return;
    }
    co_await engine::NextFrame{};
    if (!self) co_return;
    // A null song is passed on as well: the loader reports an error at once, which brings up the
    // download error display.
    if (auto* loader = levelLoader.Get()) loader->DownLoadAndCacheSongData(song);
}

void MainGameSceneController::OnSongDownloading(float progress) {
    if (auto* bar = progressbar.Get()) bar->SetValue(progress);
}

void MainGameSceneController::OnSongDownloadError(const std::string& error) {
    engine::Log::Warning("Song download failed with error: " + error);
    ChangeState(UIState::DownloadError);
}

void MainGameSceneController::OnSongParsed(bool isSucceed, std::shared_ptr<LevelDataModel> level) {
    if (!isSucceed || !level) {
        // A file that cannot be read: the player can retry or leave. Its copy leaves the download cache,
        // so a retry fetches it again instead of reading the same bytes.
        engine::Log::Warning("Song file could not be read");
        if (levelData && levelData->songData && !levelData->songData->songURL.empty())
            AssetDownloader::Instance()->RemoveAsset(levelData->songData->songURL);
        ChangeState(UIState::ParseError);
        return;
    }
    // The session's record is kept and only the parsed fields are copied in; its songData stays if
    // it has one, so the id and version compared by HasTilesOf remain those of the requested song.
    if (!levelData) levelData = std::make_shared<LevelDataModel>();
    if (!levelData->songData) levelData->songData = level->songData;
    levelData->playbackData = level->playbackData;
    levelData->noteData = level->noteData;
    // The loader delivers notes in note-off order, so a long note that starts first can come after
    // a short one. Both lists must be in time order before the engine gets them.
    TileConverter::SortByTime(levelData->playbackData);
    TileConverter::SortByTime(levelData->noteData);
    levelData->BPM = level->BPM;
    levelData->tickPerQuarterNote = level->tickPerQuarterNote;
    levelData->denominator = level->denominator;
    // Needed when the record was created just above, since the session does not know it yet.
    if (auto* session = Session()) session->currentLevel = levelData;
    if (!gamelogic) return;
    gamelogic->Initialize();
    tilesReady_ = false;
    gamelogic->SetLevelData(levelData);
    ChangeState(UIState::ParsingLevelData);
    engine::Ref<MainGameSceneController> self(this);
    // The callbacks may run after this controller is gone, hence the Ref in each. Progress goes
    // through the same bar as the download.
    gamelogic->PrepareTileData(
        [self](float progress) {
            if (self) self->OnSongDownloading(progress);
        },
        [self] {
            if (!self) return;
            if (auto* bar = self->progressbar.Get()) bar->SetValue(1);
            // Marked before the active test, so tiles finished after the player left can still be
            // reused when the same song is opened next.
            self->MarkTilesReady();
            // The player may have left while the tiles were made: no life, no run on a hidden screen.
            if (!self->IsActiveAndEnabled()) return;
            SpendLife();
            self->StartNewGame();
        },
        [self](const std::string& error) {
            engine::Log::Error("Error trying to parse song data: " + error);
            if (self) self->ChangeState(UIState::ParseError);
        });
}

// --- Run ---

void MainGameSceneController::SetPlayfieldStarted(bool started) {
    if (playfield) playfield->gameStarted = started;
}

// The state test lets one start through per load: a second call before the next ChangeState does
// nothing, so the engine is not prepared twice and the turn is not counted twice.
void MainGameSceneController::StartNewGame() {
    if (currentState == UIState::TransitioningToGamePlay) return;
    std::string name = levelData && levelData->songData ? levelData->songData->name : std::string();
    Nuvo::Utils::AnalyticsHelper::LogLevelStarted(name);
    ChangeState(UIState::TransitioningToGamePlay);
    if (gamelogic) gamelogic->PrepareNewGame();
    SetPlayfieldStarted(true);
    curTimesRevivedThisSong_ = 0;
    AchievementHelper::LogAchievement("numTurnPlayed", 1);
    // Hides the whole loading panel, since the loader lives on it; OnActivated shows it again.
    if (auto* loader = levelLoader.Get()) loader->GetGameObject().SetActive(false);
}

void MainGameSceneController::OnGameOver() {
    const bool listen = gamelogic && gamelogic->isListenThisSong;
    // The continue popup is offered while the revive count is below the limit. With a limit of 1,
    // a count of 0 opens it and a count of 1 ends the run. The count is raised from outside
    // through SetCurTimesRevivedThisSong. A run in listen mode goes straight to the end, and while
    // the popup is open the playfield stays marked as started.
    if (!listen && gamelogic && gamelogic->CanContinue() &&
        curTimesRevivedThisSong_ < AdsManager::Instance()->RVMaxRevivePerSong()) {
        SceneManager::Instance()->OpenPopup(Scenes::ContinuePopup, ui::SceneData(this));
        return;
    }
    SetPlayfieldStarted(false);
    EndGame();
}

void MainGameSceneController::ContinueGame(bool afterPause) {
    if (gamelogic) gamelogic->ContinueGame(afterPause);
}

void MainGameSceneController::EndGame() {
    // The speed and the number of continues are copied out before the result screen opens, as they
    // belong to the run that just ended.
    if (gamelogic) {
        VariableUtilities::LastSongCurrentRunSpeed = gamelogic->currentRunSpeed;
        VariableUtilities::ReviveCount = gamelogic->numContinue;
    }
    curTimesRevivedThisSong_ = 0;
    SceneManager::Instance()->OpenScene(Scenes::ResultUI, ui::SceneData(this), false, "");
}

void MainGameSceneController::OnHomeButtonClicked() {
    SceneManager::Instance()->OpenScene(Scenes::SongList, {}, false, "");
}

void MainGameSceneController::OnListenButtonClicked() {
    if (!playfield || !gamelogic) return;
    // The button's visibility is refreshed only in LateUpdate, so a press can arrive after the run
    // has left its waiting state; the state is therefore tested again here.
    if (gamelogic->CurrentGameState() != KeyrunGamePlay::GameState::Initialized) return;
    playfield->PlayAutoGame();
}

void MainGameSceneController::LateUpdate() {
    if (auto* listen = listenButton.Get()) {
        const bool waiting = currentState == UIState::TransitioningToGamePlay && gamelogic && playfield &&
                             gamelogic->CurrentGameState() == KeyrunGamePlay::GameState::Initialized &&
                             playfield->StartTilePressable();
        // SetActive is called only when the wanted visibility differs from the current one, not on
        // every frame.
        if (listen->ActiveSelf() != waiting) listen->SetActive(waiting);
    }
}

void MainGameSceneController::OnRetryButtonClicked() {
    // The first press moves the state away from the error, so a quick second press is ignored. Old
    // tasks are killed before OnActivated schedules new ones, otherwise two load routines could
    // run side by side.
    if (currentState != UIState::DownloadError && currentState != UIState::ParseError) return;
    ui::Scheduler::Default().KillTasks(TASK_TAG);
    OnActivated();
}

void MainGameSceneController::OnBackButtonClicked() { OnHomeButtonClicked(); }

// --- Display ---

void MainGameSceneController::ChangeState(UIState state) {
    // Stored before the display is refreshed; code that changes the state should go through here
    // so that the panel and currentState stay in step.
    currentState = state;
    RefreshUI(state);
}

void MainGameSceneController::RefreshUI(UIState state) {
    // Takes a Ref to any component type, buttons and bar alike, and skips one that is unset or
    // destroyed.
    auto show = [](auto& ref, bool visible) {
        if (auto* c = ref.Get()) c->GetGameObject().SetActive(visible);
    };
    auto message = [this](const char* key) {
        if (auto* label = lbMessage.Get()) label->SetLocalizationKey(key);
    };
    switch (state) {
        case UIState::Initialized:
        case UIState::Downloading:
            show(backButton, false);
            show(retryButton, false);
            show(progressbar, true);
            if (auto* bar = progressbar.Get()) bar->SetValue(0);
            // OnActivated clears the flag before entering Initialized, and C_StartGame sets it
            // before entering Downloading, so the text is settled by the second of the two states.
            message(fromShippedData_ ? "maingame_preparing" : "maingame_downloading");
            break;
        case UIState::DownloadError:
            show(backButton, true);
            show(retryButton, true);
            show(progressbar, false);
            message("er_download_song_failed");
            break;
        case UIState::ParsingLevelData:
            show(backButton, false);
            show(retryButton, false);
            show(progressbar, true);
            message("maingame_preparing");
            break;
        case UIState::ParseError:
            show(backButton, true);
            show(retryButton, true);
            show(progressbar, false);
            message("er_parse_song_failed");
            break;
        // Nothing to change here, because StartNewGame hides the panel that holds all these parts.
        case UIState::TransitioningToGamePlay:
            break;
    }
}

}  // namespace Nuvo::Keyrun
