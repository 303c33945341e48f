#pragma once
// The level bar: the player's level and XP, the level table from remote configuration, and the bar
// that shows them (a level label, a "to next level" label and a progress bar, all optional).
//
//   auto& bar = object.AddComponent<PlayerLevelManager>();   // registers as Instance() when it starts
//   PlayerLevelManager::Instance()->InitOnTickRewardXP(Instance()->CalcXPReward(score));
//
// Level and total XP live in the preferences store ("PlayerLevel", "CurrentXP"; XP is never reset by a
// level-up). A payout credits whole XP as the still-to-pay amount's integer part falls, over 2.5 s of
// unscaled frame time, with a piano note per crediting frame and another per level gained; its last
// step pays what remains, so a reward of R adds the integer part of R whatever the frame rate. During a
// payout a level is gained on the frame after XP went past its upper bound; when the payout ends, every
// level whose requirement the total XP reaches is gained.
// Requirements past the table's end (or past the maximum level) are (level - n) * 10000 + 10000.
// Main thread only.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressBar.h"

namespace Nuvo::Keyrun {

class PlayerLevelManager : public engine::Component {
public:
    static constexpr const char* PREF_PLAYER_LEVEL = "PlayerLevel";
    static constexpr const char* PREF_CURRENT_XP = "CurrentXP";
    static constexpr const char* CONFIG_TABLE = "GameConfig";
    static constexpr const char* CONFIG_COLUMN = "value";
    static constexpr const char* DEFAULT_XP_REQS =
        "0,1,11,41,92,168,270,400,561,758,994,1274,1607,2001,2467,3023,3695,4524,5588,7078,10000";
    static constexpr int DEFAULT_MAX_LEVEL = 40;
    static constexpr int DEFAULT_SCORE_TO_XP = 10;
    static constexpr int SOUND_PIANO_GAIN_XP = 81;
    static constexpr int SOUND_PIANO_GAIN_LV = 88;
    static constexpr float xpPerTickModifier = 0.4f;
    static constexpr const char* TO_NEXT_LEVEL_SUFFIX = " XP to Next Level";

    // Plays a cue note at the master volume; by default the piano player. Tests replace it.
    static std::function<void(int note)> playNote;

    // The bar registered first that is still alive, or none.
    static PlayerLevelManager* Instance();

    // Scene references; any may be left unset.
    engine::Ref<ui::Label> lbPlayerLevel;
    engine::Ref<ui::Label> lbXPToNextLevel;
    engine::Ref<ui::ProgressBar> progressBar;

    // Stored level and total XP (0 when absent). The setters store the key and update this bar's copy
    // and the profile helper's mirror.
    int PlayerLevel() const;
    void SetPlayerLevel(int value);
    int CurrentXP() const;
    void SetCurrentXP(int value);

    // Score times 1 / "ScoreToXP" (0 before the bar starts).
    float CalcXPReward(int score) const;
    // Starts a payout; ignored while one runs, and for a reward that is negative or not finite.
    void InitOnTickRewardXP(float rewardXP);
    bool IsPayingOut() const { return doUpdateUIForRewardXP; }
    float RemainingRewardXP() const { return totalRewardXP; }

    int GetXPReqForLevel(int level) const;
    std::array<float, 2> GetXPRangeForLevel(int level) const;
    int GetXPReqForNextLevel() const;
    // XP still needed within the current range; 10000 when XP lies outside it.
    int CalcToNextLevel() const;
    // Position of xp in the current range; a range without width reads 1 from its bound up, else 0.
    float CalcCurXPPercentage(float xp) const;
    void SetGivenXPInProgressBar(float xp);
    void RefreshPlayerLevelUI();
    // One level up unless at the maximum; true when the level rose.
    bool OnPlayerLevelUp();
    // Adds the XP at once and gains every level whose requirement the new total reaches.
    void OnPlayerRewardXP(int earnedXP);

    int PlayerMaxLevel() const { return playerMaxLevel; }
    const std::vector<int>& PlayerLvXPReqs() const { return playerLvXPReqs; }
    std::array<float, 2> CurPlayerXPRange() const { return curPlayerXPRange; }
    int LevelsGainedThisSong() const { return levelsGainedThisSong; }
    float BasePlayerLevelFontSize() const { return basePlayerLevelFontSize; }

    void Start() override;
    void Update() override;

protected:
    void OnDestroy() override;

private:
    void ReadRemoteConfig();
    void SetCurrentXPRange();
    void TickRewardXP(float deltaTime);
    void PlayCue(int note);

    int curPlayerLevel = 0;
    int currentXP = 0;
    int playerMaxLevel = DEFAULT_MAX_LEVEL;
    float scoreToXPModifier = 0;
    std::vector<int> playerLvXPReqs;
    std::array<float, 2> curPlayerXPRange{0, 0};
    float basePlayerLevelFontSize = 0;
    bool doUpdateUIForRewardXP = false;
    float totalRewardXP = 0;
    float xpRewardPerTick = 10;
    int levelsGainedThisSong = 0;
};

}  // namespace Nuvo::Keyrun
