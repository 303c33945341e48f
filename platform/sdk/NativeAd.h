#pragma once
// The desktop native-ad SDK: a simulated network that serves one native ad (texts, an icon address and
// the icon picture) per load of a placement id. A load finishes after a short delay of engine time with
// the ad's texts or an error; the icon picture "downloads" after LoadIconImage() in the same way (a
// small picture drawn in code). Impressions are counted once per load, the first frame the registered
// object is active; clicks are counted on the registered buttons only, and a click on a loaded ad opens
// its advertiser's page through engine::Application::OpenURL (a page that cannot be opened is logged).
//
//   auto ad = std::make_unique<sdk::NativeAd>("list-ad-1");
//   ad->RegisterGameObjectForImpression(row, {&button});
//   ad->onLoaded = [] { ... ad->Title() ... };
//   ad->onFailed = [](const std::string& error) { ... };
//   ad->LoadAd();
//
// Handlers run on the main thread inside the SDK's frame step, never inside the call that caused them,
// and never after the ad is destroyed. Fill follows the mediation behaviour (KEYRUN_ADS=fill|nofill|fail,
// or SetBehaviour in tests).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/render/Texture.h"
#include "platform/sdk/AdMediation.h"
#include "platform/ui/Button.h"

namespace sdk {

// What one served ad shows.
struct NativeAdContent {
    std::string title;
    std::string subtitle;
    std::string socialContext;
    std::string callToAction;
    std::string iconUrl;
    std::string clickUrl;  // the advertiser's page, opened by a click
};

class NativeAd {
public:
    static constexpr const char* NO_FILL_ERROR = "No Fill";
    static constexpr const char* NETWORK_ERROR = "Network error";
    static constexpr const char* CANNOT_OPEN_WARNING = "Native ad: the advertiser's page cannot be opened";

    explicit NativeAd(std::string placementId);
    ~NativeAd();
    NativeAd(const NativeAd&) = delete;
    NativeAd& operator=(const NativeAd&) = delete;

    const std::string& PlacementId() const;

    // The object whose showing counts as an impression, and the only controls whose clicks count.
    // A later call replaces both.
    void RegisterGameObjectForImpression(engine::GameObject& object, const std::vector<ui::Button*>& clickables);

    std::function<void()> onLoaded;
    std::function<void(const std::string& error)> onFailed;
    std::function<void()> onWillLogImpression;
    std::function<void()> onClicked;

    // Starts a load; a load already running is replaced.
    void LoadAd();
    bool IsLoaded() const;
    bool IsLoading() const;

    // The texts of the loaded ad (empty before).
    const std::string& Title() const;
    const std::string& Subtitle() const;
    const std::string& SocialContext() const;
    const std::string& CallToAction() const;
    const std::string& IconUrl() const;

    // Starts the icon download of the loaded ad; IconImage() is empty until it has arrived.
    void LoadIconImage();
    engine::Texture IconImage() const;

    int Impressions() const;
    int Clicks() const;

    // --- Test controls ---
    // Overrides the mediation behaviour for native ads (Fill, NoFill or LoadFail matter).
    static void SetBehaviour(AdMediation::Behaviour behaviour);
    static AdMediation::Behaviour GetBehaviour();
    // The content served from now on (default: a house promotion per placement).
    static void SetContent(NativeAdContent content);
    static NativeAdContent DefaultContent(const std::string& placementId);
    static void SetLoadDelay(double seconds);  // default 0.5
    // Loads started so far (all ads).
    static int LoadRequests();

    struct Impl;

private:
    std::shared_ptr<Impl> impl_;
};

}  // namespace sdk
