#pragma once
// A second, simpler ad SDK of the desktop: initialised with an app id, it serves interstitials per
// ad-unit id. A load finishes after a short delay with loaded or failed-to-load (fill follows the
// mediation behaviour); Show() of a loaded one raises opening and, at the next frame step, closed.
// Events run on the main thread inside the SDK's frame step, never after the ad is destroyed.
//
//   sdk::InterstitialAd::InitializeSdk("app-id");
//   auto ad = std::make_unique<sdk::InterstitialAd>("unit-id");
//   ad->onAdLoaded = [] { ... };
//   ad->LoadAd();
#include <functional>
#include <memory>
#include <string>

namespace sdk {

class InterstitialAd {
public:
    static void InitializeSdk(const std::string& appId);
    static bool IsSdkInitialized();

    explicit InterstitialAd(std::string adUnitId);
    ~InterstitialAd();
    InterstitialAd(const InterstitialAd&) = delete;
    InterstitialAd& operator=(const InterstitialAd&) = delete;

    const std::string& AdUnitId() const;

    std::function<void()> onAdLoaded;
    std::function<void(const std::string& error)> onAdFailedToLoad;
    std::function<void()> onAdOpening;
    std::function<void()> onAdClosed;
    std::function<void()> onAdLeavingApplication;

    // Loads with a default request; fails when the SDK was never initialised.
    void LoadAd();
    bool IsLoaded() const;
    void Show();

    // --- Test controls ---
    static void SetLoadDelay(double seconds);  // default 0.5
    static int LoadRequests();
    static int ShowCount();

    struct Impl;

private:
    std::shared_ptr<Impl> impl_;
};

}  // namespace sdk
