#pragma once
// The result screen (scene "ResultUI"), opened by the play screen when a run ends: turns the run's
// counters (Counter "Score" and "Star") into stars and crowns, updates the song's best record, gives back
// the life of a run that scored nothing, saves the profile and the game state, pays the run's diamonds
// and XP at a per-second rate with piano notes, shows the songs a level gained has unlocked, offers a
// rewarded video that boosts the reward, and leads to a replay or to the song list through the
// interstitial policy. All of it runs again on every enable.
//
//   ResultSceneController::RegisterScene();                        // builder: look and controller
//   SceneManager::Instance()->OpenScene(Scenes::ResultUI, playController);
//   auto& result = ResultSceneController::CreateLook(layer);       // the look alone (tests)
//
// Diamonds: score / "ScoreToCoins" (remote "GameConfig", default 100), paid over 1/1.2 s of unscaled
// frame time; each frame that credits a whole diamond plays note 74. XP: the level bar's reward for the
// score, paid by the bar. A payout started while one runs first pays the running one in full; an XP
// reward the bar cannot take yet (it is paying) waits until it can. Leaving the screen pays a running
// coin payout in full. The timed sequences (button animation, unlocked songs) run on the default
// scheduler (tag "ResultUI") and end on their own. Main thread only.
#include <functional>
#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"
#include "platform/engine/anim/Animation.h"
#include "platform/engine/anim/Animator.h"
#include "platform/ui/Label.h"
#include "platform/ui/SceneController.h"

namespace Nuvo::Keyrun {

class SongItemView;
class PlayerLevelManager;

class ResultSceneController : public ui::SceneController {
public:
    static constexpr const char* SCENE_NAME = "ResultUI";
    static constexpr const char* TASK_TAG = "ResultUI";
    static constexpr int SOUND_PIANO_GAIN_COIN = 74;
    static constexpr const char* TEXT_0 = "0";
    static constexpr int DEFAULT_SCORE_TO_COINS = 100;
    static constexpr float COIN_PAYOUT_RATE = 1.2f;
    static constexpr float SCORE_COUNT_DELAY = 0.5f;
    static constexpr float SCORE_COUNT_SECONDS = 1.0f;
    static constexpr float NEW_BEST_EFFECT_DELAY = 2.0f;
    static constexpr float UNLOCK_CHECK_DELAY = 2.5f;
    static constexpr const char* CLIP_RESET = "resetAnimations";
    static constexpr const char* CLIP_TRANSLATE = "ResultSceneTranlateButton";
    static constexpr const char* CLIP_CONTROLS = "controlButtons";
    static constexpr const char* TRIGGER_NEW_BEST = "NewBest";
    // The boost offer's line, a format with the reward multiplier.
    static constexpr const char* BOOST_OFFER_KEY = "result_boost";

    // Plays a cue note at the master volume; by default the piano player. Tests replace it.
    static std::function<void(int note)> playNote;

    static void RegisterScene();
    // Builds the look with the controller under the layer (inactive: the navigator enables it).
    static ui::SceneController* BuildScene(engine::GameObject& layer);
    // The look: a root "ResultUI" under the layer, left inactive; activating it runs the result.
    static ResultSceneController& CreateLook(engine::GameObject& layer);

    // --- Scene references (any may be unset) ---
    engine::Ref<engine::Animator> animatorBestScoreEffect;
    engine::Ref<SongItemView> songInfo;
    engine::Ref<ui::Label> lbScore;
    engine::Ref<ui::Label> lbHighScore;
    engine::Ref<ui::Label> lbRewardCoin;
    engine::Ref<ui::Label> lbBoostRewardCoin;
    // The XP of this result (base and boost) as the level bar pays it.
    engine::Ref<ui::Label> lbRewardXP;
    // The boost offer's title; shows the configured multiplier.
    engine::Ref<ui::Label> lbBoostOffer;
    engine::Ref<engine::GameObject> boostRewardCoinPanel;
    engine::Ref<engine::GameObject> levelRewardBoostBannerUI;
    engine::Ref<engine::Animation> anmEffectMoveButton;

    // --- State ---
    int score = 0;
    int star = 0;
    int crown = 0;
    int scoreForThisSong = 0;
    float coinRewardModifier = 0.01f;
    float songCoinReward = 0;
    float curCoinsRewardedThisSong = 0;
    float coinRewardedPerTick = 10;
    bool doCoinRewardTick = false;
    bool isBoostReward = false;
    int oldPlayerLevel = 0;
    int newLevel = 0;
    bool hasNewSongsUnlocked = false;
    bool isNavigatingAway = false;

    // --- Buttons ---
    void Replay();
    void Menu();
    void ShowLevelRewardBoostVideoAd();

    // The profile's bought list holds the store id.
    bool IsBought(const std::string& storeID) const;
    float CalcCoinReward(int value) const { return coinRewardModifier * static_cast<float>(value); }
    void ShowScoreAnimation();

    void DoRewardCoinAndXP(int value);
    // The watched boost video's reward.
    void DoLevelRewardBoost();
    // XP handed to the level bar for this result, and XP waiting for the bar.
    int XPRewardedThisResult() const { return xpTotal_; }
    int PendingXP() const { return pendingXP_; }

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnData(const ui::SceneData& data) override;

private:
    void ShowSongResult();
    void StartXPPayout(int xp);
    void TickCoinReward(float deltaTime);
    void FinishCoinPayout();
    void RefreshCoinLabel();
    void RefreshXPLabel();
    void PlayButtonClip(const char* clip);
    engine::Routine C_ShowUnlockedSongs(float delay);
    engine::Routine C_ShowSceneAnimation(float delay);
    engine::Routine C_ShowNewBest(float delay);
    PlayerLevelManager* LevelBar() const;
    int PlayerLevelNow() const;
    // Replay and Menu: through the interstitial policy, then `go`.
    void LeaveThroughInterstitial(std::function<void()> go);
    // No XP of this result is waiting for or being paid by the level bar.
    bool XPPayoutDone() const;

    bool adPending_ = false;
    double adPendingSince_ = 0;  // real time of the interstitial request the buttons wait for
    int adRequest_ = 0;          // the request whose answer counts; others are dropped
    int pendingXP_ = 0;
    int xpTotal_ = 0;
    int xpShownBase_ = 0;
    int xpPaying_ = 0;
};

}  // namespace Nuvo::Keyrun
