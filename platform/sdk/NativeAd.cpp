/*
 * Simulates a native-ad network whose loads, icon downloads and impressions are all driven by
 * polling. LoadAd and LoadIconImage only store a due time in the ad's Impl; Update, hooked into
 * EarlyUpdate, compares it with unscaled time, fills in the result and calls the handlers. Clicks
 * take a separate path, through listeners added to the registered buttons. Impl is shared so that
 * Update and those listeners can hold or test it independently of the NativeAd, while its owner
 * pointer tells whether there is still an ad to notify.
 */
#include "platform/sdk/NativeAd.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "platform/engine/Application.h"
#include "platform/engine/FrameHooks.h"
#include "platform/engine/Log.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Reset.h"
#include "platform/engine/Time.h"
#include "platform/engine/render/Image.h"

namespace sdk {

// State of one ad. The NativeAd holds the lasting strong reference; the live list and the button
// listeners keep weak ones, so they don't prolong its life. The owner is a plain back pointer,
// nulled by the ad's destructor.
struct NativeAd::Impl {
    std::string placementId;
    engine::Ref<engine::GameObject> impressionObject;
    bool registered = false;
    NativeAd* owner = nullptr;

    bool loading = false;
    double loadAt = 0;
    bool loaded = false;
    bool impressed = false;
    NativeAdContent content;

    bool iconLoading = false;
    double iconAt = 0;
    engine::Texture icon;

    int impressions = 0;
    int clicks = 0;
};

namespace {

struct State {
    // Both overrides stay empty until a test sets them; empty means the mediation behaviour and
    // the placement's default content apply.
    std::optional<AdMediation::Behaviour> behaviour;
    std::optional<NativeAdContent> content;
    double loadDelay = 0.5;
    int loadRequests = 0;
    std::vector<std::weak_ptr<NativeAd::Impl>> live;
};

void Update();

// Registers the reset and the frame hook on first use. The reset assigns a fresh State, which
// drops overrides, counters and the live list together.
State& S() {
    static State state;
    static bool once = [] {
        engine::RegisterReset([] { state = State{}; });
        engine::FrameHooks::Register(engine::FramePhase::EarlyUpdate, "NativeAd", [] { Update(); });
        return true;
    }();
    (void)once;
    return state;
}

double Now() { return engine::Time::UnscaledTime(); }

AdMediation::Behaviour Behaviour() {
    auto& s = S();
    return s.behaviour ? *s.behaviour : AdMediation::GetBehaviour();
}

// A small icon drawn in code: a violet rounded square with a white note head.
engine::Texture DrawIcon(const std::string& seed) {
    const int n = 96;
    engine::Image image(n, n);
    const unsigned hue = static_cast<unsigned>(std::hash<std::string>{}(seed));
    // The seed only varies the red channel, from 120 to 199, so one icon address gives one shade
    // within a run.
    const engine::Rgba8 face{static_cast<uint8_t>(120 + hue % 80), 90, 230, 255};
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // Distance beyond a central core that reaches 30 pixels each way, rounded off with
            // radius 18. At the corner (0,0) both parts are 17.5 and 612.5 exceeds 324, so the
            // pixel is skipped; at the edge (0,48) only cx counts and 306.25 passes.
            const float cx = std::max(0.f, std::abs(x - n / 2.f + 0.5f) - 30), cy = std::max(0.f, std::abs(y - n / 2.f + 0.5f) - 30);
            if (cx * cx + cy * cy > 18 * 18) continue;
            const float dx = x - 40.f, dy = y - 62.f;
            // An ellipse centred on (40,62), 14 pixels wide and about 10.5 high to each side; the
            // stem rises from its right part.
            const bool head = dx * dx / 196 + dy * dy / 110 <= 1;
            const bool stem = x >= 50 && x <= 55 && y >= 22 && y <= 62;
            image.Set(x, y, head || stem ? engine::Rgba8{255, 255, 255, 255} : face);
        }
    return engine::Texture::FromImage(std::move(image), "native-ad-icon");
}

void Update() {
    auto& s = S();
    const double now = Now();
    auto live = s.live;  // handlers may create or destroy ads
    for (auto& weak : live) {
        auto impl = weak.lock();
        if (!impl) continue;
        if (impl->loading && now >= impl->loadAt) {
            // Cleared before the handlers, so a LoadAd() made inside onFailed or onLoaded starts a
            // new wait instead of being wiped.
            impl->loading = false;
            const auto b = Behaviour();
            if (b == AdMediation::Behaviour::NoFill || b == AdMediation::Behaviour::LoadFail) {
                const std::string error = b == AdMediation::Behaviour::NoFill ? NativeAd::NO_FILL_ERROR : NativeAd::NETWORK_ERROR;
                if (impl->owner && impl->owner->onFailed) impl->owner->onFailed(error);
            } else {
                // Content is chosen when the load completes, so SetContent during the delay still
                // affects this load. A failed load leaves the earlier content and loaded flag as
                // they were.
                impl->content = s.content ? *s.content : NativeAd::DefaultContent(impl->placementId);
                impl->loaded = true;
                // Each successful load may count one new impression; the total in impressions
                // keeps growing across loads.
                impl->impressed = false;
                if (impl->owner && impl->owner->onLoaded) impl->owner->onLoaded();
            }
        }
        if (!weak.lock()) continue;
        if (impl->iconLoading && now >= impl->iconAt) {
            impl->iconLoading = false;
            impl->icon = DrawIcon(impl->content.iconUrl);
        }
        // Tested every frame, so an object activated long after the load still counts. If it is
        // already active, the impression follows onLoaded within the same step.
        if (impl->loaded && !impl->impressed && impl->impressionObject && impl->impressionObject->ActiveInHierarchy()) {
            impl->impressed = true;
            ++impl->impressions;
            if (impl->owner && impl->owner->onWillLogImpression) impl->owner->onWillLogImpression();
        }
    }
    std::erase_if(s.live, [](const auto& w) { return w.expired(); });
}

}  // namespace

NativeAd::NativeAd(std::string placementId) : impl_(std::make_shared<Impl>()) {
    impl_->placementId = std::move(placementId);
    impl_->owner = this;
    S().live.push_back(impl_);
}

NativeAd::~NativeAd() { impl_->owner = nullptr; }

const std::string& NativeAd::PlacementId() const { return impl_->placementId; }

void NativeAd::RegisterGameObjectForImpression(engine::GameObject& object, const std::vector<ui::Button*>& clickables) {
    impl_->impressionObject = &object;
    impl_->registered = true;
    // The buttons may outlive the ad, so their listeners hold a weak pointer and do nothing once
    // the ad is gone or before it has loaded.
    std::weak_ptr<Impl> weak = impl_;
    for (ui::Button* button : clickables) {
        if (!button) continue;
        button->onClick.Add([weak] {
            auto impl = weak.lock();
            if (!impl || !impl->owner || !impl->loaded) return;
            ++impl->clicks;
            // Copied before onClicked, because the handler may change the ad; the page opened is
            // the one that was clicked.
            const std::string page = impl->content.clickUrl;
            if (impl->owner->onClicked) impl->owner->onClicked();
            // An empty address skips OpenURL and goes straight to the warning.
            if (page.empty() || !engine::Application::OpenURL(page)) engine::Log::Warning(NativeAd::CANNOT_OPEN_WARNING);
        });
    }
}

// Calling again while loading moves the due time, so two calls give one answer but count as two
// requests. An ad loaded earlier stays loaded, with its texts, until the new one arrives.
void NativeAd::LoadAd() {
    ++S().loadRequests;
    impl_->loading = true;
    impl_->loadAt = Now() + S().loadDelay;
}

bool NativeAd::IsLoaded() const { return impl_->loaded; }
bool NativeAd::IsLoading() const { return impl_->loading; }
const std::string& NativeAd::Title() const { return impl_->content.title; }
const std::string& NativeAd::Subtitle() const { return impl_->content.subtitle; }
const std::string& NativeAd::SocialContext() const { return impl_->content.socialContext; }
const std::string& NativeAd::CallToAction() const { return impl_->content.callToAction; }
const std::string& NativeAd::IconUrl() const { return impl_->content.iconUrl; }

void NativeAd::LoadIconImage() {
    // Without a loaded ad that names an icon there is nothing to fetch, and the request is dropped
    // silently.
    if (!impl_->loaded || impl_->content.iconUrl.empty()) return;
    impl_->iconLoading = true;
    impl_->iconAt = Now() + S().loadDelay;
}

engine::Texture NativeAd::IconImage() const { return impl_->icon; }
int NativeAd::Impressions() const { return impl_->impressions; }
int NativeAd::Clicks() const { return impl_->clicks; }

void NativeAd::SetBehaviour(AdMediation::Behaviour behaviour) { S().behaviour = behaviour; }
AdMediation::Behaviour NativeAd::GetBehaviour() { return Behaviour(); }
void NativeAd::SetContent(NativeAdContent content) { S().content = std::move(content); }
// Affects loads and icon downloads started afterwards, as running ones have their due time fixed.
// Negative values become 0, which means the next step.
void NativeAd::SetLoadDelay(double seconds) { S().loadDelay = std::max(0.0, seconds); }
int NativeAd::LoadRequests() { return S().loadRequests; }

NativeAdContent NativeAd::DefaultContent(const std::string& placementId) {
    NativeAdContent c;
    c.title = "Piano Duets";
    c.subtitle = "Play famous songs with a friend";
    c.socialContext = "1.2M players";
    c.callToAction = "Install";
    c.iconUrl = "https://ads.example.com/native/" + placementId + "/icon.png";
    c.clickUrl = "https://ads.example.com/native/" + placementId + "/open";
    return c;
}

}  // namespace sdk
