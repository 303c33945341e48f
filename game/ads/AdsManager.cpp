/*
 * Decides whether an ad may be shown and starts it, taking limits from remote values with built-in
 * defaults and the counts they apply to from GameRecord. A show call returns its record at once;
 * for videos and interstitials the completion callback holds the same record and writes the
 * outcome into it later, so a caller can keep it and look again. Only interstitials are paced, and
 * their count and timer restart when the check passes, before the ad has been on screen.
 */
#include "game/ads/AdsManager.h"

#include "framework/ads/AdsHelper.h"
#include "game/foundation/ZibUtilities.h"
#include "game/player/GamePlayerPrefs.h"
#include "game/player/GameRecord.h"
#include "platform/engine/DateTime.h"
#include "platform/sdk/AdMediation.h"

using Vantor::AdsHelper;
using Vantor::AdsState;
using Vantor::AdsType;
using Vantor::OnAdsEvent;

namespace {
// T is deduced from the default, so the literal also picks the type that is read: 3 asks for an
// int, 30.0f for a float.
template <class T>
T Value(const char* key, T defaultValue) {
    return ZibUtilities::GetFlightValue<T>(AdsManager::TABLE, key, AdsManager::COLUMN, defaultValue);
}
}  // namespace

int AdsManager::InterstitialLossesToInterstitial() const { return Value("Interstitial_losses_to_interstitial", 3); }
float AdsManager::InterstitialTimerLastLossInterstitial() const {
    return Value("Interstitial_timer_last_loss_interstitial", 30.0f);
}
int AdsManager::RVMaxRevivePerSong() const { return Value("RV_max_revive_per_song", 3); }
int AdsManager::RVMaxRewardsBoostPerDay() const { return Value("RV_max_rewards_boost_per_day", 5); }
float AdsManager::RVRewardsBoostMultiplier() const { return Value("RV_rewards_boost_multiplier", 1.5f); }
int AdsManager::RVMaxGetLivesPerDay() const { return Value("RV_max_get_lives_per_day", 10); }
int AdsManager::RVGetLivesAmount() const { return Value("RV_get_lives_amount", 2); }

// The argument counts revives already used: with a limit of 3, the values 0 to 2 pass and 3 does
// not.
bool AdsManager::CanRevive(int revivesThisSong) const {
    return revivesThisSong < RVMaxRevivePerSong() && IsRewardedVideoAvailable();
}
bool AdsManager::CanRewardLivesToday() const { return GameRecord::LivesRewardedToday() < RVMaxGetLivesPerDay(); }
bool AdsManager::CanBoostRewardToday() const { return GameRecord::LevelRewardBoostsToday() < RVMaxRewardsBoostPerDay(); }

bool AdsManager::IsRewardedVideoAvailable() const { return sdk::AdMediation::IsRewardedVideoAvailable(); }
bool AdsManager::IsInterstitialAvailable() const { return sdk::AdMediation::IsInterstitialReady(); }

bool AdsManager::ShouldShowInterstitial(bool update) {
    // This pass skips both limits and leaves the count and the timer untouched, even with update
    // set.
    if (GamePlayerPrefs::IsFirstGameComplete()) return true;
    if (GameRecord::LossCountSinceLastInterstitial() < InterstitialLossesToInterstitial()) return false;
    const auto now = engine::DateTime::Now();
    const auto elapsed = now - GameRecord::LastInterstitialTime();
    const double seconds = double(elapsed.count()) / double(engine::DateTime::TICKS_PER_SECOND);
    // The comparison is strict: with the default of 30, exactly 30 seconds is still too early.
    const bool passed = seconds > double(InterstitialTimerLastLossInterstitial());
    if (passed && update) {
        GameRecord::SetLossCountSinceLastInterstitial(0);
        GameRecord::SetLastInterstitialTime(now);
    }
    return passed;
}

std::shared_ptr<OnAdsEvent> AdsManager::ShowRewardedVideoAd(const std::string& source,
                                                            std::function<void(bool)> callback) {
    auto record = std::make_shared<OnAdsEvent>();
    // Returning here leaves source and type unset too, so the caller gets a record as it was
    // constructed.
    if (!IsRewardedVideoAvailable()) return record;
    record->source = source;
    record->adsType = AdsType::RewardedVideo;
    record->state = AdsState::Attempt;
    // The lambda shares ownership of the record, which therefore outlives this call even if the
    // caller drops its copy.
    AdsHelper::Instance()->ShowRewardedVideoAd(source, [record, callback](bool earned) {
        record->state = earned ? AdsState::Success : AdsState::Fail;
        if (callback) callback(earned);
    });
    return record;
}

std::shared_ptr<OnAdsEvent> AdsManager::ShowInterstitialAd(const std::string& source, std::function<void()> callback) {
    auto record = std::make_shared<OnAdsEvent>();
    record->source = source;
    record->adsType = AdsType::Interstitial;
    record->state = AdsState::Attempt;
    // Without an installed network the ad manager would never answer: go on at once instead.
    const bool canAnswer = AdsHelper::Instance()->AdNetwork() != nullptr;
    // The pacing check must stay last: it restarts the count and the timer when it passes, and
    // short-circuiting keeps them as they are when no ad could be shown anyway.
    if (canAnswer && IsInterstitialAvailable() && ShouldShowInterstitial(true)) {
        AdsHelper::Instance()->ShowInterstitialAd(source, [record, callback] {
            record->state = AdsState::Success;
            if (callback) callback();
        });
    } else {
        // Reached also when pacing alone said no. The load request is for a later call; this one
        // ends as Fail without waiting for it.
        sdk::AdMediation::LoadInterstitial();
        record->state = AdsState::Fail;
        if (callback) callback();
    }
    return record;
}

std::shared_ptr<OnAdsEvent> AdsManager::ShowBannerAd(const std::string& source) {
    auto record = std::make_shared<OnAdsEvent>();
    record->source = source;
    record->adsType = AdsType::Banner;
    record->state = AdsState::Attempt;
    AdsHelper::Instance()->ShowBannerAd(source, AdsHelper::BannerPosition::Bottom, false, false);
    // Success here means that the request was handed over; no answer from the banner is awaited.
    record->state = AdsState::Success;
    return record;
}

std::string AdsManager::GetAdReadyState() {
    // Passing false makes this a pure query, so reporting the state does not use up the pass that
    // a real show needs.
    if (!ShouldShowInterstitial(false)) return "not met";
    return AdsHelper::Instance()->IsInterstitialAvailable() ? "ready" : "no fill";
}

std::string AdsManager::GetRvReadyState() {
    return AdsHelper::Instance()->IsRewardedVideoAvailable() ? "ready" : "no fill";
}
