/*
 * Simulates an interstitial ad network on engine time. Each ad keeps its state in a shared Impl,
 * and a file-wide list holds weak pointers to them. LoadAd and Show mostly set flags and times;
 * Update, hooked into EarlyUpdate, later turns these into handler calls. The exception is
 * onAdOpening, which Show raises directly.
 */
#include "platform/sdk/InterstitialAd.h"

#include <algorithm>
#include <vector>

#include "platform/engine/FrameHooks.h"
#include "platform/engine/Reset.h"
#include "platform/engine/Time.h"
#include "platform/sdk/AdMediation.h"

namespace sdk {

struct InterstitialAd::Impl {
    std::string unit;
    InterstitialAd* owner = nullptr;
    bool loading = false;
    double loadAt = 0;
    bool loaded = false;
    bool closing = false;
};

namespace {

struct State {
    bool initialized = false;
    std::string appId;
    double loadDelay = 0.5;
    int loads = 0;
    int shows = 0;
    std::vector<std::weak_ptr<InterstitialAd::Impl>> live;
};

void Update();

// The first call also registers the world reset and the frame hook, once per process, so nothing
// is stepped before then.
State& S() {
    static State state;
    static bool once = [] {
        engine::RegisterReset([] { state = State{}; });
        engine::FrameHooks::Register(engine::FramePhase::EarlyUpdate, "InterstitialAd", [] { Update(); });
        return true;
    }();
    (void)once;
    return state;
}

double Now() { return engine::Time::UnscaledTime(); }

void Update() {
    auto& s = S();
    // A handler may create an ad, which pushes into s.live and could invalidate iterators, so the
    // loop walks a copy.
    auto live = s.live;
    for (auto& weak : live) {
        auto impl = weak.lock();
        if (!impl) continue;
        if (impl->closing) {
            // Closing comes before loading, so a LoadAd() made in onAdClosed with zero delay
            // already completes in this pass.
            impl->closing = false;
            if (impl->owner && impl->owner->onAdClosed) impl->owner->onAdClosed();
        }
        if (impl->loading && Now() >= impl->loadAt) {
            // Cleared before the handlers run, so a retry from onAdFailedToLoad keeps its new
            // request.
            impl->loading = false;
            const auto b = AdMediation::GetBehaviour();
            // Initialization is checked when the load ends, so calling InitializeSdk during the
            // delay is early enough.
            if (!s.initialized || b == AdMediation::Behaviour::NoFill || b == AdMediation::Behaviour::LoadFail) {
                const std::string error = !s.initialized ? "SDK not initialized"
                                          : b == AdMediation::Behaviour::NoFill ? "No fill"
                                                                                 : "Network error";
                if (impl->owner && impl->owner->onAdFailedToLoad) impl->owner->onAdFailedToLoad(error);
            } else {
                impl->loaded = true;
                if (impl->owner && impl->owner->onAdLoaded) impl->owner->onAdLoaded();
            }
        }
    }
    std::erase_if(s.live, [](const auto& w) { return w.expired(); });
}

}  // namespace

void InterstitialAd::InitializeSdk(const std::string& appId) {
    S().initialized = true;
    S().appId = appId;
}
bool InterstitialAd::IsSdkInitialized() { return S().initialized; }

InterstitialAd::InterstitialAd(std::string adUnitId) : impl_(std::make_shared<Impl>()) {
    impl_->unit = std::move(adUnitId);
    impl_->owner = this;
    S().live.push_back(impl_);
}

// Update may still hold the Impl through a locked pointer; the null owner makes it skip the
// handlers.
InterstitialAd::~InterstitialAd() { impl_->owner = nullptr; }

const std::string& InterstitialAd::AdUnitId() const { return impl_->unit; }

// A repeated call restarts the wait: with delay 0.5, calls at 10.0 and 10.2 count as two requests
// but give one answer, at the first step from 10.7 on.
void InterstitialAd::LoadAd() {
    ++S().loads;
    impl_->loaded = false;
    impl_->loading = true;
    impl_->loadAt = Now() + S().loadDelay;
}

bool InterstitialAd::IsLoaded() const { return impl_->loaded; }

void InterstitialAd::Show() {
    if (!impl_->loaded) return;
    impl_->loaded = false;
    ++S().shows;
    if (onAdOpening) onAdOpening();
    impl_->closing = true;
}

void InterstitialAd::SetLoadDelay(double seconds) { S().loadDelay = std::max(0.0, seconds); }
int InterstitialAd::LoadRequests() { return S().loads; }
int InterstitialAd::ShowCount() { return S().shows; }

}  // namespace sdk
