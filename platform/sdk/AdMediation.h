#pragma once
// The desktop ad-mediation SDK: a simulated network serving banner, interstitial and rewarded-video
// units. Requested ads load after a short delay of engine time; a shown interstitial or video covers the
// screen with a plain "test ad" panel (a render pass above the UI) for a few seconds, with a close
// button taken from touches or the left mouse button. A video pays only when watched to the end: the
// panel closing by itself after the watch time is the end, the close button before it is an early close.
// Rewarded videos are kept loaded by the SDK itself once their unit is initialised.
//
// Every event is delivered on the main thread through engine::MainThread::Post, never inside the call
// that caused it. The behaviour (fill, no fill, load failure, show failure, early close) is set by tests
// with SetBehaviour, or at start by the environment variable KEYRUN_ADS=fill|nofill|fail.
#include <functional>
#include <string>
#include <vector>

namespace sdk {

struct AdError {
    int code = 0;
    std::string description;
};

// A list of handlers called in subscription order.
template <class... A>
class AdEvent {
public:
    void Add(std::function<void(A...)> handler) { handlers_.push_back(std::move(handler)); }
    void Clear() { handlers_.clear(); }
    size_t Count() const { return handlers_.size(); }
    void Invoke(A... args) const {
        auto copy = handlers_;
        for (auto& h : copy) h(args...);
    }

private:
    std::vector<std::function<void(A...)>> handlers_;
};

class AdMediation {
public:
    static constexpr const char* REWARDED_VIDEO = "rewardedvideo";
    static constexpr const char* INTERSTITIAL = "interstitial";
    static constexpr const char* BANNER = "banner";
    static constexpr const char* NAME = "Mediation";

    enum class Behaviour {
        Fill,        // every load succeeds and every show runs to its end
        NoFill,      // loads fail with "No Fill"
        LoadFail,    // loads fail with a network error
        ShowFail,    // loads succeed, shows fail
        CloseEarly,  // shows are closed by the viewer at once (a video earns nothing)
    };
    enum class BannerPosition { Top, Bottom };

    // The events of the SDK, subscribed by the app.
    struct Events {
        AdEvent<> bannerAdLoaded;
        AdEvent<AdError> bannerAdLoadFailed;
        AdEvent<> bannerAdClicked;
        AdEvent<> bannerAdScreenPresented;
        AdEvent<> bannerAdScreenDismissed;
        AdEvent<> bannerAdLeftApplication;
        AdEvent<> interstitialAdReady;
        AdEvent<AdError> interstitialAdLoadFailed;
        AdEvent<> interstitialAdShowSucceeded;
        AdEvent<AdError> interstitialAdShowFailed;
        AdEvent<> interstitialAdClicked;
        AdEvent<> interstitialAdOpened;
        AdEvent<> interstitialAdClosed;
        AdEvent<> rewardedVideoAdOpened;
        AdEvent<> rewardedVideoAdClosed;
        AdEvent<bool> rewardedVideoAvailabilityChanged;
        AdEvent<> rewardedVideoAdStarted;
        AdEvent<> rewardedVideoAdEnded;
        AdEvent<std::string> rewardedVideoAdRewarded;  // the placement name
        AdEvent<AdError> rewardedVideoAdShowFailed;
    };
    static Events& Event();

    // Start-up, one call per ad unit.
    static void Init(const std::string& appKey, const std::string& adUnit);
    static bool IsUnitInitialized(const std::string& adUnit);
    static std::string AppKey();

    static void LoadInterstitial();
    static bool IsInterstitialReady();
    static void ShowInterstitial();

    static bool IsRewardedVideoAvailable();
    static void ShowRewardedVideo();

    // Loads a banner of the adaptive size at the position; it shows while displayed.
    static void LoadBanner(BannerPosition position);
    static void DestroyBanner();
    static void DisplayBanner();
    static void HideBanner();
    static bool IsBannerLoaded();
    static bool IsBannerDisplayed();

    static void SetConsent(bool consent);
    static bool Consent();
    static void OnApplicationPause(bool paused);
    static bool IsAppPaused();
    static void ValidateIntegration();

    // --- Settings and test controls ---
    static void SetBehaviour(Behaviour behaviour);
    static Behaviour GetBehaviour();
    // "fill", "nofill" or "fail" (load failure); anything else is Fill.
    static Behaviour ParseBehaviour(const std::string& text);
    static void SetLoadDelay(double seconds);  // default 0.5
    static void SetShowSeconds(double seconds);  // default 3; the watch time of a video
    static double ShowSeconds();
    // The ad on screen: "", INTERSTITIAL or REWARDED_VIDEO.
    static std::string Showing();
    // Closes the ad on screen as the close button does.
    static void TapClose();
    // Number of interstitial load requests so far.
    static int InterstitialLoadRequests();

    // The on-screen panel layout in window pixels (y down), for drawing and hit tests.
    struct Layout {
        float x, y, w, h;
    };
    static Layout PanelRect(int width, int height);
    static Layout CloseButtonRect(int width, int height);

    // Runs once per frame (registered on first use): finishes loads, times shows, reads the close tap.
    static void Update();
};

}  // namespace sdk
