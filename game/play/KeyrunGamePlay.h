#pragma once
// The run engine of the play screen: run states, the scroll speed (from the song's tempo, raised in
// ramps as stars and crowns are reached, capped by the song's maximum), star and crown thresholds, the
// endless four-column tile stream, diamond drops, the revive and listen mode.
//
//   auto& gameplay = object.AddComponent<KeyrunGamePlay>();
//   gameplay.SetPlayfield(&playfield);   // and optionally SetSceneView(&view)
//   gameplay.Initialize();
//   gameplay.SetLevelData(level); gameplay.SetTilesData(tiles);
//   gameplay.PrepareNewGame();           // Initialized; the start tile's press calls StartGame()
//
// A song of N tiles reaches its stars and crowns at N/3, 2(N/3), N, 4(N/3), 2N and 3N consumed tiles
// (N/3 rounded down). Stars and speed-ups are counted only while no ramp runs and the speed is below
// the maximum; one band is tested per score change. From the third star on each star sets the speed to
// the base times the table's factor; after the sixth every N'/3 consumed tiles multiply it by one plus
// the table's last entry (N' = N rounded to a multiple of 3).
//
// Speed-table reads are guarded: the start factor is 1 with an empty table; a star whose factor the
// table lacks (table index 1 to 4 must exist) raises no speed; the endless factor is read only from a
// table of six or more entries.
//
// Pause and resume: the app's pause puts any run (not before the first reset) into Paused. A run that
// moved (or that a revive was about to continue) waits in Continue 0.5 s after the resume, where the next
// touch starts it again; any other returns at once to the state it was paused in (waiting on the start
// tile, game over while its sequence or popup runs).
//
// Ramps, the continue delay and the loading hint run on the default scheduler of timed tasks; they stop
// when the component is disabled, which abandons the run (AbandonRun). The
// playfield and the scene view are not owned and must outlive the component. Main thread only.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "game/play/BonusType.h"
#include "game/play/LongNotePlayedData.h"
#include "game/play/RunPlayfield.h"
#include "game/play/RunSceneView.h"
#include "game/play/TileConverter.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"
#include "platform/ui/Scheduler.h"

class NoteSimple;

namespace Nuvo::Keyrun {

class KeyrunGamePlay : public TileConverter {
public:
    enum class GameState : int {
        Invalid = 0,
        Initialized = 1,
        Playing = 2,
        Paused = 3,
        GameOver = 4,
        Continue = 5,
        AutoPlay = 6,
    };

    static constexpr int TILE_COLUMN = 4;
    static constexpr int MAX_RETRY = 3;
    static constexpr float ENTROPY = 0.005f;
    static constexpr const char* TRIGGER_NORMAL = "Reset";
    static constexpr const char* TRIGGER_FIRST_STAR = "FirstStar";
    static constexpr const char* TRIGGER_SECOND_STAR = "SecondStar";
    static constexpr const char* TRIGGER_THIRD_STAR = "ThirdStar";
    static constexpr const char* TRIGGER_FIRST_CROWN = "FirstCrown";
    static constexpr const char* TRIGGER_SECOND_CROWN = "SecondCrown";
    static constexpr const char* TRIGGER_THIRD_CROWN = "ThirdCrown";

    // Spawn height of a run's first tile: its bottom lands at 480, on top of the start tile.
    static constexpr float FIRST_TILE_SPAWN_HEIGHT = -660;
    // Extra gap before the first tile of each repeat of the song.
    static constexpr int REST_DISTANCE = 1500;
    static constexpr int TILES_AT_START = 12;
    // Seconds from a revive or a resume to the Continue state.
    static constexpr float CONTINUE_DELAY = 0.5f;
    // Seconds the record rows stay before fading out.
    static constexpr float RECORD_SHOW_SECONDS = 1.25f;
    static constexpr float RECORD_FADE_SECONDS = 0.25f;

    // Whether a rewarded video can be shown now: the play screen installs the ad policy's answer
    // (AdsManager::IsRewardedVideoAvailable) at each opening; unset means no revive.
    static inline std::function<bool()> rewardedVideoAvailable;

    // Scene data.
    // Two markers one tile apart: the vertical world distance of the first two is one tile.
    std::vector<engine::Ref<engine::GameObject>> tileMarkArray;
    // Row height copied into tileRowHeight at each reset.
    int normalTileHeightScreenRatio169 = 484;

    // Run fields.
    int tileRowHeight = 480;
    float tileLengthInUnit = 1;
    int numTileGenerated = 0;
    int lastDualTileIndex = -1;
    int lastGeneratedTileColumn = 0;
    int numTileConsumed = 0;
    float baseRunSpeed = 0.75f;
    float currentRunSpeed = 0.75f;
    float maxRunSpeed = 3;
    float speedAfterContinue = 2;
    float baseLocalRunSpeed = 0;
    bool isIncreasingSpeed = false;
    float targetSpeed = 0;
    float speedRatio = 0;
    std::vector<float> speedTableNotes;
    GameState currentState = GameState::Invalid;
    // The tile a revive continues on (set by the game-over sequences).
    NoteSimple* continueOnNote = nullptr;
    std::array<int, 7> starRecords{};
    int currentNumStar = 0;
    int dataCountUsedInSpeedCalculating = 0;
    std::unordered_map<int, LongNotePlayedData> listLongNotePlayedData;
    int numContinue = 0;
    int diamondDropped = 0;
    bool isListenThisSong = false;
    float MINIMUM_TIME_DIFFERENT = 0.05f;
    int zz_rest_distance = 0;
    bool isInit = false;
    // Raised when a run ends.
    std::function<void()> OnGameOver;

    void SetPlayfield(RunPlayfield* playfield) { playfield_ = playfield; }
    RunPlayfield* Playfield() const { return playfield_; }
    void SetSceneView(RunSceneView* view) { view_ = view; }
    // Seeds the column and diamond draws.
    void SetRandomSeed(std::uint32_t seed) { random_.seed(seed); }
    // When set, run engines made from now on seed their draws with it, and playfields choose their start
    // column from it, so a recorded run replays tile for tile (tests and replays; unset: random).
    static inline std::optional<std::uint32_t> fixedRandomSeed;
    // A seed for a new run engine or playfield: fixedRandomSeed, else a random one.
    static std::uint32_t NewRandomSeed() { return fixedRandomSeed ? *fixedRandomSeed : std::random_device{}(); }

    // Once per instance: the long-tile map and the playfield's set-up.
    void Initialize();
    // A new run: reset, 12 tiles, then the loading hint on the start tile.
    void PrepareNewGame();
    void ResetGame();
    // First touch: Playing, or AutoPlay in listen mode.
    void StartGame();
    void GenerateNextTile();
    void IncreaseAndShowScore(int score);
    void TileFinished() { ++numTileConsumed; }
    void TryIncreaseSpeed();
    void IncreaseGameSpeed(float startSpeed, float targetSpeed, float duration, float timeStep);
    float ConvertTilePerSec2Speed(float tilesPerSecond) const {
        return tileLengthInUnit * tilesPerSecond * speedModifier;
    }
    // Tiles left to the given star; -1 outside 0..6.
    int GetNumTileTillNextStar(int currentStar) const;
    void ShowRecordProgress(int stars);
    void SetAutoPlayUI();
    void StopAutoPlay();
    void ProcessBonusTile(BonusType bonusType);
    void ChangeStatusToGameOver() { currentState = GameState::GameOver; }
    void ProcessGameOverEvent();
    void PauseGame() { currentState = GameState::Paused; }
    // Revive (false) or resume (true); Continue 0.5 s later.
    void ContinueGame(bool afterPausing);
    bool CanContinue() const;
    int GetContinueCount() const { return numContinue; }
    int GetPriceForContinuePlaying() const;
    // True in every state but AutoPlay (the name reads the other way; nothing in the game calls it).
    bool IsGameAutoPlay() const { return currentState != GameState::AutoPlay; }
    int GetTotalTitles() const { return static_cast<int>(listTilesData.size()); }
    float GetSpeedRatio() const { return speedRatio; }
    float GetCurrentSpeed() const { return currentRunSpeed; }
    GameState CurrentGameState() const { return currentState; }
    const std::shared_ptr<LevelDataModel>& CachedLevelData() const { return currentLevelData; }

    // Speed factor of a table entry, or fallback when the table lacks it.
    float SpeedFactor(std::size_t index, float fallback) const;

    // The run is left unfinished (the play screen was hidden): its ramps and delays stop, its state
    // becomes GameOver without raising OnGameOver, and the playfield stops its sequences (StopRun).
    void AbandonRun();

    void Update() override;
    // Enabled, it takes touch-downs between frames (Input::AddTouchDownListener).
    void OnEnable() override;
    // A finger going down between frames, `seconds` after the current frame began: the playfield judges
    // it at once with the field moved on to that moment (while the run moves). True when it did.
    bool TakeTouchDown(const engine::Touch& touch, double seconds);
    void OnApplicationPause(bool paused) override;
    // Disabling (the play screen hidden) abandons the run.
    void OnDisable() override;
    void OnDestroy() override;

private:
    void PrepareSpeedTableNotes();
    engine::Routine C_SmoothIncreasingSpeed(float startSpeed, float targetSpeed, float duration,
                                            float timeStep);
    engine::Routine C_RoutineContinueGame();
    engine::Routine WaitForLoadingAds();
    void StartContinueDelay();

    RunPlayfield* playfield_ = nullptr;
    int touchDownListener_ = 0;
    RunSceneView* view_ = nullptr;
    RunSceneView noView_;
    RunSceneView& View() { return view_ ? *view_ : noView_; }
    std::mt19937 random_{NewRandomSeed()};
    // The state the app's pause found, and whether a continue delay was running then.
    GameState pausedFrom_ = GameState::Invalid;
    bool continuePending_ = false;
    ui::TaskHandle rampTask_;
    ui::TaskHandle continueTask_;
    ui::TaskHandle loadingTask_;
    ui::TaskHandle recordTask_;
};

}  // namespace Nuvo::Keyrun
