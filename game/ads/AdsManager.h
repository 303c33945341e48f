#pragma once
// The game's ad facade: every ad the game shows goes through it. It adds the remotely configured policy
// (table "AdConfig", column "value", read at every use) to the framework ad manager: interstitial pacing
// by finished songs and time since the last interstitial, the revive limit, the daily caps and amounts of
// rewarded-video rewards, and readiness texts for analytics. Show operations return a shared result
// record whose state follows the request's outcome. Pacing state lives in the preferences store.
#include <functional>
#include <memory>
#include <string>

#include "framework/Singleton.h"
#include "framework/ads/OnAdsEvent.h"

class AdsManager : public Singleton<AdsManager> {
public:
    static constexpr const char* TABLE = "AdConfig";
    static constexpr const char* COLUMN = "value";

    int InterstitialLossesToInterstitial() const;
    float InterstitialTimerLastLossInterstitial() const;
    int RVMaxRevivePerSong() const;
    int RVMaxRewardsBoostPerDay() const;
    float RVRewardsBoostMultiplier() const;
    int RVMaxGetLivesPerDay() const;
    int RVGetLivesAmount() const;

    // The caps as the callers apply them: revives below the per-song limit with a video available; lives
    // and reward boosts below today's allowance (the counters restart on a new local day).
    bool CanRevive(int revivesThisSong) const;
    bool CanRewardLivesToday() const;
    bool CanBoostRewardToday() const;

    // Asked of the mediation SDK directly (no load request).
    bool IsRewardedVideoAvailable() const;
    bool IsInterstitialAvailable() const;
    // The pacing rule; with update, a pass also restarts the count and the timer.
    bool ShouldShowInterstitial(bool update);

    // No video available: the record stays an Attempt and the callback is never called.
    std::shared_ptr<Vantor::OnAdsEvent> ShowRewardedVideoAd(const std::string& source,
                                                            std::function<void(bool earned)> callback);
    // The callback always runs: after the interstitial, or at once when none is shown.
    std::shared_ptr<Vantor::OnAdsEvent> ShowInterstitialAd(const std::string& source, std::function<void()> callback);
    std::shared_ptr<Vantor::OnAdsEvent> ShowBannerAd(const std::string& source);

    // "not met", "ready" or "no fill".
    std::string GetAdReadyState();
    // "ready" or "no fill".
    std::string GetRvReadyState();
};
