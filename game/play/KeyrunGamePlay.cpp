/*
 * Turns a loaded song into a moving run: the reset derives speeds and star thresholds from the
 * level and its tile list, tiles are then laid out one at a time on the playfield, and each frame
 * hands the playfield the touches and the current speed. Progress comes back as consumed tiles and
 * score, which can award a star and start a speed ramp. Ramps and delays are timed tasks that
 * write the same speed and state fields as the direct calls, so a reset, an abandoned run and
 * destruction kill them. Level and tiles must be set before a new game is prepared, because
 * thresholds and base speeds are computed only in the reset.
 */
#include "game/play/KeyrunGamePlay.h"

#include <algorithm>
#include <cmath>

#include "game/foundation/ZibUtilities.h"
#include "game/play/Counter.h"
#include "game/play/GameConsts.h"
#include "game/player/GameManager.h"
#include "game/player/HighScoreManager.h"
#include "game/player/ProfileHelper.h"
#include "game/telemetry/LogManager.h"
#include "platform/engine/Application.h"
#include "platform/engine/Format.h"
#include "platform/engine/Input.h"
#include "platform/engine/Log.h"
#include "platform/engine/Reset.h"
#include "platform/engine/Time.h"

namespace Nuvo::Keyrun {

namespace {

const std::vector<float> kBuiltInSpeedTable = {1.0f, 1.1f, 1.25f, 1.5f, 1.8f, 0.05f};

// The function-local static makes the registration happen once per process, however many instances
// call this.
void RegisterStaticsReset() {
    static bool registered = [] {
        engine::RegisterReset([] {
            KeyrunGamePlay::rewardedVideoAvailable = nullptr;
            KeyrunGamePlay::fixedRandomSeed.reset();
            GameConsts::isPlayAuto = false;
        });
        return true;
    }();
    (void)registered;
}

// Null without a GameManager or without loaded configs, so callers test the result and fall back.
GameConfigModel* Configs() {
    return GameManager::Exists() ? GameManager::Instance()->GameConfigs() : nullptr;
}

// Nearest integer, halves to the even neighbour.
int RoundHalfEven(double value) {
    double floor = std::floor(value);
    double diff = value - floor;
    if (diff > 0.5) return static_cast<int>(floor + 1);
    if (diff < 0.5) return static_cast<int>(floor);
    // Only an exact half gets here: 2.5 has the even floor 2 and gives 2, while 3.5 has the odd
    // floor 3 and gives 4.
    return static_cast<int>(std::fmod(floor, 2.0) == 0 ? floor : floor + 1);
}

}  // namespace

// The playfield has to be set before the first call: isInit becomes true even without one, and
// later calls return before Setup.
void KeyrunGamePlay::Initialize() {
    RegisterStaticsReset();
    if (isInit) return;
    isInit = true;
    listLongNotePlayedData.reserve(2000);
    if (playfield_) playfield_->Setup(this);
}

// The reset must come first, since tile generation reads the counters, row height and local speed
// it sets. With an empty tile list the loop creates nothing.
void KeyrunGamePlay::PrepareNewGame() {
    ResetGame();
    for (int i = 0; i < TILES_AT_START; ++i) GenerateNextTile();
    ZibUtilities::LogFormat("Let us Wait for Loading Ads!");
    loadingTask_.Kill();
    loadingTask_ = ui::Scheduler::Default().RunTask(WaitForLoadingAds());
}

void KeyrunGamePlay::PrepareSpeedTableNotes() {
    speedTableNotes.clear();
    auto song = currentLevelData ? currentLevelData->songData : SongDataModelRef();
    if (song && !song->speedPerStar.empty()) {
        speedTableNotes = song->speedPerStar;
    } else if (auto* configs = Configs(); configs && !configs->defaultSpeedTable.empty()) {
        speedTableNotes = configs->defaultSpeedTable;
        // Writes the default into the shared catalogue row, so later runs of this song take the
        // first branch and no longer look at the configs.
        if (song) song->speedPerStar = configs->defaultSpeedTable;
    } else {
        speedTableNotes = kBuiltInSpeedTable;
    }
    ZibUtilities::LogFormat("finished preparingSpeedTable");
}

float KeyrunGamePlay::SpeedFactor(std::size_t index, float fallback) const {
    return index < speedTableNotes.size() ? speedTableNotes[index] : fallback;
}

void KeyrunGamePlay::ResetGame() {
    RegisterStaticsReset();
    // 1. Counts, ramp, listen mode. A revive's continue delay still pending belongs to the last run.
    Counter::Clear();
    listLongNotePlayedData.clear();
    // A ramp or delay surviving from the last run would overwrite the speed or state set below.
    rampTask_.Kill();
    continueTask_.Kill();
    recordTask_.Kill();
    isIncreasingSpeed = false;
    View().SetStopAutoPlayVisible(false);
    // Listen mode has to be chosen after the reset and before StartGame. It is cleared ahead of
    // the score call below, which would otherwise return without showing the zero.
    isListenThisSong = false;
    // A revive's tile is not carried into the next run.
    continueOnNote = nullptr;
    if (playfield_) playfield_->ForgetStartTileContinue();

    // 2. Speed table.
    PrepareSpeedTableNotes();

    // 3. Record rows.
    View().HideRecordRows();
    View().SetEndlessLabelVisible(false);

    // 4.
    currentNumStar = 0;
    tileRowHeight = normalTileHeightScreenRatio169;
    numTileConsumed = 0;
    numTileGenerated = 0;
    // With -1 even tile 1 can close a pair with tile 0, because 1 - (-1) is greater than 1.
    lastDualTileIndex = -1;

    // 5. Star thresholds.
    const int n = static_cast<int>(listTilesData.size());
    const int third = n / 3;
    // For n = 100 this gives 33, 66, 100, 132, 200, 300 and 1000000. The last is just a far upper
    // bound for the sixth star's band; it fits an int up to n = 214748.
    starRecords = {third, 2 * third, n, 4 * third, 2 * n, 3 * n, 10000 * n};
    ZibUtilities::LogFormat("finished preparing starRecords");

    // 6.
    IncreaseAndShowScore(0);

    // 7.
    numContinue = 0;
    diamondDropped = 0;
    View().SetBackgroundTrigger(TRIGGER_NORMAL);
    View().SetParticles(RunParticles::Bubble, false);
    View().SetParticles(RunParticles::StarDust, false);
    View().SetParticles(RunParticles::Snow, false);
    auto song = currentLevelData ? currentLevelData->songData : SongDataModelRef();
    if (song) {
        int best = HighScoreManager::Exists()
                       ? HighScoreManager::Instance()->GetHighScore(song->storeID, ScoreType::Score)
                       : 0;
        View().SetSongInfo(song->name, best);
    }

    // 8. One tile's world length from the two markers; kept when they are missing.
    if (tileMarkArray.size() >= 2 && tileMarkArray[0] && tileMarkArray[1]) {
        // The first marker must be the higher one, or the length and every speed derived from it
        // turn negative.
        tileLengthInUnit = tileMarkArray[0]->Position().y - tileMarkArray[1]->Position().y;
    }
    ZibUtilities::LogFormat("finish calc tileLengthInUnit: {0}", tileLengthInUnit);

    // 9. Speeds from the tempo.
    float bpm = currentLevelData ? currentLevelData->BPM : 0;
    int tpq = currentLevelData ? currentLevelData->tickPerQuarterNote : 0;
    float tps = 0;
    // Tiles per second. With bpm 120, 480 ticks per quarter, denominator exponent 2 and 240 ticks
    // per tile: 2 beats x 480 x 4 / 4 / 240 = 4. Exponent 3 (eighths) halves that to 2. Without a
    // tile length in ticks it stays 0, and so do the base speeds.
    if (ticksPerTile > 0)
        tps = bpm / 60.0f * static_cast<float>(tpq) * 4.0f / std::pow(2.0f, static_cast<float>(denominator)) /
              static_cast<float>(ticksPerTile);
    baseRunSpeed = speedModifier * (tileLengthInUnit * tps);
    currentRunSpeed = baseRunSpeed * SpeedFactor(0, 1.0f);
    ZibUtilities::LogFormat("finish calc currentRunSpeed: {0}", currentRunSpeed);
    // The same tempo in the playfield's height units instead of world units; GenerateNextTile uses
    // it to turn silent time into distance. At 4 tiles per second, row height 484 and modifier 1
    // it is 1936.
    baseLocalRunSpeed = speedModifier * (tps * static_cast<float>(tileRowHeight));
    float maxBpm = song ? song->maxBPM : 0;
    // Scales the base by the tempo ratio: base 8 with bpm 120 and maximum 180 allows 12. Without a
    // song or tempo it is 0, which switches speed-ups off.
    maxRunSpeed = bpm > 0 ? baseRunSpeed * (maxBpm / bpm) : 0;
    // Kept apart from currentRunSpeed because the ramp below pulls that down to its start value;
    // listen mode and a revive take the full speed from here.
    targetSpeed = currentRunSpeed;

    // 10. Start ramp from the revive speed.
    if (currentRunSpeed < speedAfterContinue)
        isIncreasingSpeed = false;
    else
        IncreaseGameSpeed(speedAfterContinue, currentRunSpeed, 3, 0.1f);
    speedRatio = speedModifier;

    // 11.
    currentState = GameState::Initialized;
    // Rounds n to the nearest multiple of 3 so that a third of it is a whole number of tiles: 100
    // becomes 99, 101 becomes 102. One tile gives 0, which TryIncreaseSpeed handles separately.
    switch (n % 3) {
        case 1:
            dataCountUsedInSpeedCalculating = n - 1;
            break;
        case 2:
            dataCountUsedInSpeedCalculating = n + 1;
            break;
        default:
            dataCountUsedInSpeedCalculating = n;
            break;
    }

    // 12.
    View().SetTilesContainerVisible(true);
    if (playfield_) playfield_->ResetForNewGame();
}

void KeyrunGamePlay::StartGame() {
    if (isListenThisSong) {
        SetAutoPlayUI();
        currentState = GameState::AutoPlay;
        // A ramp advances only in Playing, so under AutoPlay it would hold the run at its start
        // speed. It is dropped and the target taken at once; the flag is cleared by hand because a
        // killed routine cannot do it.
        rampTask_.Kill();
        isIncreasingSpeed = false;
        currentRunSpeed = targetSpeed;
    } else {
        currentState = GameState::Playing;
        if (playfield_) playfield_->SetGameStarted(true);
    }
    View().SetTilesContainerVisible(false);
}

void KeyrunGamePlay::SetAutoPlayUI() {
    View().SetParticles(RunParticles::Bubble, true);
    View().SetBackgroundTrigger(TRIGGER_SECOND_CROWN);
    View().SetParticles(RunParticles::Snow, true, -1, true);
    View().SetStopAutoPlayVisible(true);
}

void KeyrunGamePlay::StopAutoPlay() {
    LogManager::Log_InteractWithMenu("stop auto play", "none", 0);
    currentState = GameState::GameOver;
    if (OnGameOver) OnGameOver();
}

// A fixed wait that asks nothing about ads: 0.5 s offline, 1 s when a network is reachable.
engine::Routine KeyrunGamePlay::WaitForLoadingAds() {
    if (playfield_) playfield_->SetStartLoading(true);
    co_await engine::Seconds{0.5f};
    if (engine::Application::InternetReachability() != engine::NetworkReachability::NotReachable)
        co_await engine::Seconds{0.5f};
    if (playfield_) playfield_->SetStartLoading(false);
}

void KeyrunGamePlay::GenerateNextTile() {
    const int n = static_cast<int>(listTilesData.size());
    if (n == 0) return;
    if (!playfield_) return;
    // The song repeats without end: with 100 tiles, tile 100 is record 0 again. The rest gap is
    // added there, but not before the very first tile.
    const int index = numTileGenerated % n;
    TileData& record = listTilesData[static_cast<std::size_t>(index)];
    zz_rest_distance = (index == 0 && numTileGenerated > 0) ? REST_DISTANCE : 0;
    const bool recordDual = record.subType == TileType::Dual;

    int column = 0;
    float spawnHeight = FIRST_TILE_SPAWN_HEIGHT;
    // With no tile on the field (only at a run's start) the tile goes where a first tile goes.
    auto last = numTileGenerated > 0 ? playfield_->GetLastNoteGenerate() : std::nullopt;
    if (last) {
        const bool lastDual = last->subType == TileType::Dual;
        bool secondOfPair = false;
        // Two dual records in a row form a pair. The index test stops a third from pairing with
        // the second: for duals at 5, 6, 7 and 8, tile 6 closes a pair, 7 - 6 = 1 makes tile 7
        // open a new one, and 8 closes it.
        if (lastDual && recordDual && numTileGenerated - lastDualTileIndex > 1) {
            secondOfPair = true;
            lastDualTileIndex = numTileGenerated;
            column = (last->column + 2) % TILE_COLUMN;
            // Uses the partner's own y without its height, so both tiles of a pair lie side by
            // side, two columns apart (1 and 3, or 0 and 2).
            spawnHeight = last->y - RunPlayfield::FIX_START_HEIGHT + static_cast<float>(zz_rest_distance);
        } else if (lastDual || recordDual) {
            // One column on from the last tile. After a pair in columns 0 and 2 this is 3, clear
            // of both.
            column = (last->column + 1) % TILE_COLUMN;
        } else {
            column = std::uniform_int_distribution<int>(0, 3)(random_);
            // A repeated column is shifted by 1 or 2, so it never stays the same: last 3 and draw
            // 3 give 0 or 1. How many draws are made affects the replay of a seeded run.
            if (column == last->column)
                column = (column + std::uniform_int_distribution<int>(1, 2)(random_)) % TILE_COLUMN;
        }
        if (!secondOfPair) {
            spawnHeight = last->y + static_cast<float>(last->height) - RunPlayfield::FIX_START_HEIGHT +
                          static_cast<float>(zz_rest_distance);
            const float lastEnd = last->startTime + last->duration;
            // Shorter gaps are closed and the tiles touch. A longer one becomes distance at the
            // base tempo, whatever the current speed: 0.5 s at 1936 per second adds 968, two rows
            // of 484.
            if (record.startTime > lastEnd + MINIMUM_TIME_DIFFERENT)
                spawnHeight += (record.startTime - lastEnd) * baseLocalRunSpeed;
        }
    }
    lastGeneratedTileColumn = column;

    int height = tileRowHeight;
    if (record.type == TileType::LongNote && ticksPerTile > 0) {
        const double tiles = static_cast<double>(record.durationInTicks) / ticksPerTile;
        // Score and height are rounded separately: 600 ticks at 240 per tile are 2.5 tiles, so the
        // score is 2 while the height is 1210 with rows of 484. A note of half a tile or less
        // scores 0. The score is stored in the shared list, not in a copy.
        record.score = RoundHalfEven(tiles);
        height = RoundHalfEven(tiles * tileRowHeight);
    } else {
        record.score = 1;
    }

    bool withDiamond = false;
    // Diamonds start after the song's first pass, and dual tiles carry none. The random draw
    // stands last in the condition, so it is made only when the other limits hold; moving it would
    // change the tile columns of a seeded run.
    if (currentState == GameState::Playing && numTileGenerated > n && !recordDual) {
        if (auto* configs = Configs()) {
            withDiamond =
                diamondDropped < configs->maxDiamondPerGame &&
                currentRunSpeed >= configs->speedToDropDiamond &&
                Counter::GetQuantity(Counter::KeyScore) >= configs->scoreToDropDiamond &&
                std::uniform_real_distribution<float>(0.0f, 1.001f)(random_) <= configs->diamondChance;
        }
    }
    // Counts diamonds placed, not collected, so missed ones also use up the limit per game.
    if (withDiamond) ++diamondDropped;

    playfield_->CreateNewNote(record, 0, spawnHeight, 0, numTileGenerated, column, height, withDiamond,
                              BonusType::Diamond);
    ++numTileGenerated;
}

// Negative scores and listen mode change nothing; 0 is valid and refreshes the display. Stars
// depend on numTileConsumed rather than the score, so TileFinished must run before this call for
// its tile to count here.
void KeyrunGamePlay::IncreaseAndShowScore(int score) {
    if (isListenThisSong || score < 0) return;
    View().PlayScoreAnimation();
    int total = Counter::Count(Counter::KeyScore, score);
    View().ShowScore(total);
    TryIncreaseSpeed();
}

void KeyrunGamePlay::TryIncreaseSpeed() {
    if (isIncreasingSpeed || currentRunSpeed >= maxRunSpeed) return;
    const int k = currentNumStar;
    // Star k + 1 is due while the count lies in the half-open band from entry k to entry k + 1:
    // with n = 100 the first star comes at 33 to 65 consumed tiles. The limit of 6 keeps k + 1
    // inside the seven entries.
    if (k >= 0 && k < 6 && starRecords[static_cast<std::size_t>(k)] <= numTileConsumed &&
        numTileConsumed < starRecords[static_cast<std::size_t>(k + 1)]) {
        currentNumStar = Counter::Count(Counter::KeyStar, 1);
        ShowRecordProgress(currentNumStar);
        if (k + 1 >= 3) {
            // Stars 3 to 6 read table entries 1 to 4; a table without the entry raises nothing.
            const std::size_t entry = static_cast<std::size_t>(k + 1 - 2);
            if (entry < speedTableNotes.size() && entry <= 4) {
                // Taken from the base speed, so the factors do not compound: with the built-in
                // table star 3 gives 1.1 x base and star 6 gives 1.8 x base.
                targetSpeed = baseRunSpeed * speedTableNotes[entry];
                IncreaseGameSpeed(currentRunSpeed, targetSpeed, 3, 0.1f);
            }
        }
    } else if (k >= 6) {
        const int span = dataCountUsedInSpeedCalculating;
        // True at multiples of a third of span: for 99, 330 consumed tiles give 231 x 3 = 693,
        // which 99 divides, and the next hit is 363. The test for 0 avoids a division by zero.
        const bool due = span == 0 ? numTileConsumed == 0 : ((numTileConsumed - span) * 3) % span == 0;
        // The endless factor is the sixth entry or later; a shorter table has none.
        if (due && speedTableNotes.size() >= 6) {
            // Builds on the current speed, so these steps do compound: 10 becomes 10.5, then
            // 11.025. The field keeps the uncapped value; IncreaseGameSpeed caps its own copy.
            targetSpeed = currentRunSpeed * (1 + speedTableNotes.back());
            IncreaseGameSpeed(currentRunSpeed, targetSpeed, 3, 0.1f);
        }
    }
}

void KeyrunGamePlay::IncreaseGameSpeed(float startSpeed, float target, float duration, float timeStep) {
    if (duration < timeStep || timeStep <= 0 || duration < 0) {
        engine::Log::Warning(engine::Format(
            "Invalid arguments when trying to increase game speed. Duration: {0}, TimeStep: {1}", duration,
            timeStep));
        return;
    }
    // Ramps only go up. A target at or below the start, after the cap, starts no task and leaves
    // currentRunSpeed as it is.
    target = std::min(target, maxRunSpeed);
    if (startSpeed >= target) {
        isIncreasingSpeed = false;
        return;
    }
    // Two ramps at once would both add their steps to currentRunSpeed.
    rampTask_.Kill();
    rampTask_ =
        ui::Scheduler::Default().RunTask(C_SmoothIncreasingSpeed(startSpeed, target, duration, timeStep));
}

engine::Routine KeyrunGamePlay::C_SmoothIncreasingSpeed(float startSpeed, float target, float duration,
                                                        float timeStep) {
    isIncreasingSpeed = true;
    // From 2 to 5 in 3 s with steps of 0.1 s, each step adds 0.1. The end is tested before a step
    // and the value is not clamped, so the final speed can lie less than one step above the
    // target.
    const float step = (target - startSpeed) / duration * timeStep;
    currentRunSpeed = startSpeed;
    while (true) {
        if (currentRunSpeed >= target) {
            isIncreasingSpeed = false;
            co_return;
        }
        co_await engine::Seconds{timeStep};
        // In other states the loop keeps waiting without raising anything, so a pause freezes the
        // ramp and its duration counts playing time alone.
        if (currentState == GameState::Playing) {
            currentRunSpeed += step;
            speedRatio = baseRunSpeed > 0 ? currentRunSpeed / baseRunSpeed * speedModifier : speedModifier;
        }
    }
}

// Goes negative once the threshold is passed; index 6 counts towards the far upper bound, not
// towards a star.
int KeyrunGamePlay::GetNumTileTillNextStar(int currentStar) const {
    if (currentStar < 0 || currentStar >= 7) return -1;
    return starRecords[static_cast<std::size_t>(currentStar)] - numTileConsumed;
}

void KeyrunGamePlay::ShowRecordProgress(int stars) {
    if (stars < 1 || stars > 6) return;
    // Ordered by star number, so star s uses entry s - 1; stars 4 to 6 are shown as crowns 1 to 3.
    static const char* kTriggers[] = {TRIGGER_FIRST_STAR,  TRIGGER_SECOND_STAR,  TRIGGER_THIRD_STAR,
                                      TRIGGER_FIRST_CROWN, TRIGGER_SECOND_CROWN, TRIGGER_THIRD_CROWN};
    if (stars <= 3) {
        View().SetParticles(RunParticles::StarDust, true, stars * 10);
        View().ShowRecordRow(RecordRow::Stars, stars, RECORD_FADE_SECONDS);
    } else {
        View().SetParticles(RunParticles::Snow, true, -1, true);
        View().ShowRecordRow(RecordRow::Crowns, stars - 3, RECORD_FADE_SECONDS);
    }
    View().SetBackgroundTrigger(kTriggers[stars - 1]);
    const bool endless = stars == 6;
    if (endless) View().SetEndlessLabelVisible(true);
    // The previous star's timer would otherwise fade the new row out too early.
    recordTask_.Kill();
    recordTask_ = ui::Scheduler::Default().CallDelayed(RECORD_SHOW_SECONDS, [this, endless] {
        View().FadeOutRecordRows(RECORD_FADE_SECONDS);
        if (endless) View().SetEndlessLabelVisible(false);
    });
}

void KeyrunGamePlay::ProcessBonusTile(BonusType bonusType) {
    auto* profile = ProfileHelper::Instance();
    if (!profile) return;
    if (bonusType == BonusType::Diamond)
        profile->SetCurrentDiamond(profile->CurrentDiamond() + 1);
    else if (bonusType == BonusType::Life)
        profile->SetCurrentLife(profile->CurrentLife() + 1);
}

// The callback runs while the old state still stands, and any state it sets is then overwritten.
// StopAutoPlay does it the other way round.
void KeyrunGamePlay::ProcessGameOverEvent() {
    if (OnGameOver) OnGameOver();
    currentState = GameState::GameOver;
}

void KeyrunGamePlay::ContinueGame(bool afterPausing) {
    if (!afterPausing) {
        ++numContinue;
        if (playfield_) playfield_->ContinueStartTileOn(continueOnNote);
        // A fast run restarts at the revive speed and climbs back over 5 s: from 2 to 6 that is
        // 0.08 per step. A run at or below the revive speed keeps its pace.
        if (currentRunSpeed > speedAfterContinue) IncreaseGameSpeed(speedAfterContinue, targetSpeed, 5, 0.1f);
    }
    StartContinueDelay();
}

void KeyrunGamePlay::StartContinueDelay() {
    // A second call restarts the delay instead of leaving two pending.
    continueTask_.Kill();
    continueTask_ = ui::Scheduler::Default().RunTask(C_RoutineContinueGame());
}

engine::Routine KeyrunGamePlay::C_RoutineContinueGame() {
    co_await engine::Seconds{CONTINUE_DELAY};
    currentState = GameState::Continue;
}

bool KeyrunGamePlay::CanContinue() const {
    if (currentState == GameState::AutoPlay) return false;
    return rewardedVideoAvailable && rewardedVideoAvailable();
}

int KeyrunGamePlay::GetPriceForContinuePlaying() const {
    auto* configs = Configs();
    if (!configs) return 0;
    // The price is a power of the starting price: 3 costs 3, then 9, then 27. The result must stay
    // within int, which limits sensible starting prices. Without configs the answer is 0.
    return static_cast<int>(std::pow(static_cast<double>(configs->startingPriceToContinue), numContinue + 1));
}

void KeyrunGamePlay::Update() {
    if (!playfield_) return;
    // Input goes first in every state, because a touch may start the run. The state is read
    // afterwards, so a run started by it scrolls in the same frame.
    playfield_->OnProcessInputControl();
    if (currentState == GameState::Playing || currentState == GameState::AutoPlay)
        playfield_->ProcessUpdate(currentRunSpeed);
}

void KeyrunGamePlay::OnEnable() {
    // A handle of 0 means not registered; the test keeps a repeated enable from adding a second
    // listener.
    if (touchDownListener_) return;
    engine::Ref<KeyrunGamePlay> self(this);
    touchDownListener_ = engine::Input::AddTouchDownListener([self](const engine::Touch& touch, double seconds) {
        return self && self->TakeTouchDown(touch, seconds);
    });
}

bool KeyrunGamePlay::TakeTouchDown(const engine::Touch& touch, double seconds) {
    if (!playfield_) return false;
    const bool moving = currentState == GameState::Playing || currentState == GameState::AutoPlay;
    // The frame's scroll: speed x the frame's delta time (clamped, scaled).
    const double elapsed = std::min<double>(seconds, engine::Time::MaximumDeltaTime) * engine::Time::TimeScale();
    // The distance the field would have scrolled by the moment of the touch: speed 8 and 0.01 s at
    // time scale 1 give 0.08. A standing field gives 0.
    const float advance = moving ? currentRunSpeed * static_cast<float>(elapsed) : 0.f;
    return playfield_->JudgeTouchDownNow(touch, advance);
}

void KeyrunGamePlay::OnApplicationPause(bool paused) {
    // Before the first run there is nothing to pause or continue.
    if (currentState == GameState::Invalid) return;
    if (paused) {
        // A second pause in a row would store Paused as the state to return to.
        if (currentState == GameState::Paused) return;
        pausedFrom_ = currentState;
        // Has to be read before the kill, which ends the task it asks about.
        continuePending_ = continueTask_.IsRunning();
        continueTask_.Kill();
        currentState = GameState::Paused;
        return;
    }
    // Something else ended the pause (a game-over sequence finishing, a revive): that state stands.
    if (currentState != GameState::Paused) return;
    // A moving run, or one a revive was about to continue, waits for a touch; any other comes back as it
    // was: the start tile still waits, a game-over sequence goes on to its end.
    if (pausedFrom_ == GameState::Playing || pausedFrom_ == GameState::AutoPlay || continuePending_)
        StartContinueDelay();
    else
        currentState = pausedFrom_;
}

void KeyrunGamePlay::OnDisable() {
    engine::Input::RemoveTouchDownListener(touchDownListener_);
    touchDownListener_ = 0;
    AbandonRun();
}

void KeyrunGamePlay::AbandonRun() {
    rampTask_.Kill();
    continueTask_.Kill();
    loadingTask_.Kill();
    // The killed ramp cannot clear its flag, and a flag left set would block TryIncreaseSpeed.
    isIncreasingSpeed = false;
    // Nothing of it moves, continues or ends into a later visit; the next run starts with PrepareNewGame.
    if (currentState != GameState::Invalid) currentState = GameState::GameOver;
    if (playfield_) playfield_->StopRun();
}

// The tasks sit on a shared scheduler and use this object, so they are stopped before the base
// class tears down.
void KeyrunGamePlay::OnDestroy() {
    rampTask_.Kill();
    continueTask_.Kill();
    loadingTask_.Kill();
    recordTask_.Kill();
    TileConverter::OnDestroy();
}

}  // namespace Nuvo::Keyrun
