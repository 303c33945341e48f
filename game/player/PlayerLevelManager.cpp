/*
 * Keeps the player's XP and level and pays out XP for a score. The getters read Prefs; the setters
 * write there and copy the value to a field and to ProfileHelper. XP arrives at once through
 * OnPlayerRewardXP, or gradually when InitOnTickRewardXP arms a payout that Update passes to
 * TickRewardXP. Both routes compare XP with curPlayerXPRange, a cached range that must be
 * recalculated after each level change. Start has to run first, since it reads the level table.
 */
#include "game/player/PlayerLevelManager.h"

#include <cmath>

#include "game/foundation/ZibUtilities.h"
#include "game/play/MidiPlayer.h"
#include "game/player/ProfileHelper.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Reset.h"
#include "platform/engine/Time.h"

namespace Nuvo::Keyrun {

namespace {

constexpr int BEYOND_TABLE_STEP = 10000;

engine::Ref<PlayerLevelManager>& Registered() {
    static engine::Ref<PlayerLevelManager> instance;
    static bool registered = [] {
        engine::RegisterReset([] {
            instance.Reset();
            PlayerLevelManager::playNote = nullptr;
        });
        return true;
    }();
    (void)registered;
    return instance;
}

}  // namespace

std::function<void(int note)> PlayerLevelManager::playNote;

PlayerLevelManager* PlayerLevelManager::Instance() {
    return Registered().Get();
}

int PlayerLevelManager::PlayerLevel() const {
    return engine::Prefs::GetInt(PREF_PLAYER_LEVEL, 0);
}

// Levels must be changed through this setter; writing only one of the three places would leave the
// others behind.
void PlayerLevelManager::SetPlayerLevel(int value) {
    engine::Prefs::SetInt(PREF_PLAYER_LEVEL, value);
    curPlayerLevel = value;
    ProfileHelper::Instance()->CurrentPlayerLevel = value;
}

int PlayerLevelManager::CurrentXP() const {
    return engine::Prefs::GetInt(PREF_CURRENT_XP, 0);
}

void PlayerLevelManager::SetCurrentXP(int value) {
    engine::Prefs::SetInt(PREF_CURRENT_XP, value);
    currentXP = value;
    ProfileHelper::Instance()->CurrentXP = value;
}

// The modifier is one divided by ScoreToXP: with a setting of 50, a score of 1000 earns 20 XP.
float PlayerLevelManager::CalcXPReward(int score) const {
    return scoreToXPModifier * static_cast<float>(score);
}

void PlayerLevelManager::Start() {
    auto& instance = Registered();
    // The first instance to start stays registered; a later one does not replace it.
    if (!instance) instance = this;
    // Read before SetCurrentXPRange, which takes its bounds from the table loaded here.
    ReadRemoteConfig();
    // Taken before a level-up can enlarge the label, because Update shrinks the label back towards
    // this size.
    if (lbPlayerLevel) basePlayerLevelFontSize = lbPlayerLevel->FontSize();
    curPlayerLevel = PlayerLevel();
    currentXP = CurrentXP();
    ProfileHelper::Instance()->CurrentPlayerLevel = curPlayerLevel;
    ProfileHelper::Instance()->CurrentXP = currentXP;
    SetCurrentXPRange();
    RefreshPlayerLevelUI();
}

void PlayerLevelManager::OnDestroy() {
    auto& instance = Registered();
    // Only the registered instance clears the entry, so destroying a second one leaves the first
    // reachable.
    if (instance.Get() == this) instance.Reset();
}

void PlayerLevelManager::ReadRemoteConfig() {
    playerMaxLevel =
        ZibUtilities::GetFlightValue<int>(CONFIG_TABLE, "PlayerMaxLevel", CONFIG_COLUMN, DEFAULT_MAX_LEVEL);
    const int scoreToXP =
        ZibUtilities::GetFlightValue<int>(CONFIG_TABLE, "ScoreToXP", CONFIG_COLUMN, DEFAULT_SCORE_TO_XP);
    // A setting of 0 keeps the present modifier and avoids a division by zero.
    if (scoreToXP != 0) scoreToXPModifier = 1.0f / static_cast<float>(scoreToXP);
    playerLvXPReqs = ZibUtilities::GetFlightValueAsIntArray(CONFIG_TABLE, "PlayerLevelXPReqs", CONFIG_COLUMN,
                                                            DEFAULT_XP_REQS);
}

int PlayerLevelManager::GetXPReqForLevel(int level) const {
    const int n = static_cast<int>(playerLvXPReqs.size());
    if (level >= 0 && level <= playerMaxLevel && level < n) return playerLvXPReqs[static_cast<size_t>(level)];
    // Outside the table the requirement depends only on the distance from its end. With 10
    // entries, level 10 needs 10000 and level 11 needs 20000.
    return (level - n) * BEYOND_TABLE_STEP + BEYOND_TABLE_STEP;
}

std::array<float, 2> PlayerLevelManager::GetXPRangeForLevel(int level) const {
    return {static_cast<float>(GetXPReqForLevel(level)), static_cast<float>(GetXPReqForLevel(level + 1))};
}

void PlayerLevelManager::SetCurrentXPRange() {
    curPlayerXPRange = GetXPRangeForLevel(PlayerLevel());
}

int PlayerLevelManager::GetXPReqForNextLevel() const {
    const int next = PlayerLevel() + 1;
    if (next >= playerMaxLevel) return BEYOND_TABLE_STEP;
    if (next >= 0 && next < static_cast<int>(playerLvXPReqs.size()))
        return playerLvXPReqs[static_cast<size_t>(next)];
    return BEYOND_TABLE_STEP;
}

// Relies on a current range. With bounds 100 and 250 and 180 XP the answer is 70; XP outside the
// range gives the fixed step.
int PlayerLevelManager::CalcToNextLevel() const {
    const float xp = static_cast<float>(CurrentXP());
    const auto [lo, hi] = curPlayerXPRange;
    if (lo <= xp && hi > xp) return static_cast<int>(hi) - CurrentXP();
    return BEYOND_TABLE_STEP;
}

float PlayerLevelManager::CalcCurXPPercentage(float xp) const {
    const auto [lo, hi] = curPlayerXPRange;
    // An empty or reversed range has no width to divide by, so the bar is shown either full or
    // empty.
    if (!(hi > lo)) return xp >= hi ? 1.0f : 0.0f;
    return (xp - lo) / (hi - lo);
}

void PlayerLevelManager::SetGivenXPInProgressBar(float xp) {
    if (progressBar) progressBar->SetValue(CalcCurXPPercentage(xp));
}

void PlayerLevelManager::RefreshPlayerLevelUI() {
    if (lbPlayerLevel) lbPlayerLevel->SetText(std::to_string(PlayerLevel()));
    // The range is recalculated before the bar and the remaining XP, since both are worked out
    // from it.
    SetCurrentXPRange();
    SetGivenXPInProgressBar(static_cast<float>(CurrentXP()));
    if (lbXPToNextLevel) lbXPToNextLevel->SetText(std::to_string(CalcToNextLevel()) + TO_NEXT_LEVEL_SUFFIX);
}

// Raises the level by one and moves the range to the new level, so callers can loop on the upper
// bound. False means the maximum is reached, which is what ends those loops.
bool PlayerLevelManager::OnPlayerLevelUp() {
    const int level = PlayerLevel();
    if (level >= playerMaxLevel) return false;
    SetPlayerLevel(level + 1);
    SetCurrentXPRange();
    if (lbPlayerLevel) {
        const float size = lbPlayerLevel->FontSize();
        lbPlayerLevel->SetFontSize(size + std::trunc(size * 1.1f));
    }
    return true;
}

// Credits everything in one call. With upper bounds of 100 and then 250, 80 XP plus 200 makes 280,
// which passes both and gains two levels.
void PlayerLevelManager::OnPlayerRewardXP(int earnedXP) {
    const int a = CurrentXP();
    SetCurrentXPRange();
    SetCurrentXP(a + earnedXP);
    const float total = static_cast<float>(earnedXP) + static_cast<float>(a);
    int gained = 0;
    float ratio = CalcCurXPPercentage(total);
    // Every level whose requirement the new total reaches.
    while (total >= curPlayerXPRange[1] && OnPlayerLevelUp()) {
        ++gained;
        ratio = CalcCurXPPercentage(total);
    }
    levelsGainedThisSong += gained;
    ZibUtilities::LogFormat("newPlayerLevel: {0}, levelsGained: {1},  curXP: {2}, xpPercentRem: {3} ",
                            PlayerLevel(), gained, CurrentXP(), ratio);
}

void PlayerLevelManager::InitOnTickRewardXP(float rewardXP) {
    // A payout in progress is not replaced; a reward offered meanwhile is ignored.
    if (doUpdateUIForRewardXP) return;
    // With NaN or infinity the test for the last step would never come true, and the payout would
    // not end.
    if (!std::isfinite(rewardXP) || rewardXP < 0) return;
    doUpdateUIForRewardXP = true;
    totalRewardXP = rewardXP;
    // Multiplied by the frame time later, so this is an amount per second. It grows with the
    // reward, so the payout lasts equally long for any size: a modifier of 0.5 would take about 2
    // seconds.
    xpRewardPerTick = rewardXP * xpPerTickModifier;
}

void PlayerLevelManager::Update() {
    // Unscaled time keeps the label and the payout moving when the game's time scale is 0.
    const float dt = engine::Time::UnscaledDeltaTime();
    if (lbPlayerLevel && lbPlayerLevel->FontSize() > basePlayerLevelFontSize) {
        const float size = lbPlayerLevel->FontSize();
        // Truncation takes off at least a whole point from a whole size: at 60 frames a second, 84
        // becomes 83.67 and then 83. A frame time of 0 leaves the size unchanged.
        const float shrunk = std::trunc(size - 20.0f * dt);
        if (shrunk < size) lbPlayerLevel->SetFontSize(shrunk);
    }
    if (doUpdateUIForRewardXP) TickRewardXP(dt);
}

void PlayerLevelManager::TickRewardXP(float deltaTime) {
    float t = xpRewardPerTick * deltaTime;
    const float remaining = totalRewardXP;
    const bool last = remaining - t <= 0;
    // The last step takes exactly what is left, so the payout cannot overshoot the reward.
    if (last) t = remaining;
    totalRewardXP = remaining - t;
    const int a = CurrentXP();
    const float hi = curPlayerXPRange[1];

    // XP is a whole number, so a point is credited when the remainder crosses one. From 10.4 to
    // 10.1 gives nothing, from 10.1 to 9.8 gives 1; over the whole payout this adds up to the
    // reward without its fraction.
    const int before = static_cast<int>(remaining);
    const int after = static_cast<int>(totalRewardXP);
    if (after < before) {
        SetCurrentXP(a + (before - after));
        PlayCue(SOUND_PIANO_GAIN_XP);
    }
    // The level check of the range this step started in: passed once XP goes past its upper bound.
    if (static_cast<float>(a) + t > hi && OnPlayerLevelUp()) {
        ++levelsGainedThisSong;
        PlayCue(SOUND_PIANO_GAIN_LV);
    }
    // The last step refreshes too, so the bar shows the XP it credited.
    RefreshPlayerLevelUI();
    if (last) {
        // The per-step check trails the credited XP (and needs XP strictly past a bound): the payout ends
        // with the level that the total XP has reached.
        while (static_cast<float>(CurrentXP()) >= curPlayerXPRange[1] && OnPlayerLevelUp()) {
            ++levelsGainedThisSong;
            PlayCue(SOUND_PIANO_GAIN_LV);
        }
        RefreshPlayerLevelUI();
        // Saved and pushed once at the end, not on each step. The flag is cleared after that,
        // which lets InitOnTickRewardXP accept the next reward.
        engine::Prefs::Save();
        ProfileHelper::Instance()->PushUserData(false);
        doUpdateUIForRewardXP = false;
        totalRewardXP = 0;
    }
}

// An installed playNote takes the place of the MIDI player, so a note is not played twice.
void PlayerLevelManager::PlayCue(int note) {
    if (playNote) {
        playNote(note);
        return;
    }
    MidiPlayer::Instance()->PlayPianoNote(note, -1);
}

}  // namespace Nuvo::Keyrun
