/*
 * Simulates an ad network whose ads exist only as load states and deadlines in one shared State. A
 * load call moves an ad from None to Loading and sets a due time, and Update, hooked into each
 * frame, turns due loads into Ready or a failure. A show call uses up the Ready ad and fills
 * showing, and EndShow empties it again when time runs out or the ad is closed. UpdatePass adds
 * the drawing pass while there is something to draw. The state has no lock, so calls belong on the
 * main thread.
 */
#include "platform/sdk/AdMediation.h"

#include <cstdlib>
#include <set>

#include "platform/engine/FrameHooks.h"
#include "platform/engine/Input.h"
#include "platform/engine/Log.h"
#include "platform/engine/MainThread.h"
#include "platform/engine/Reset.h"
#include "platform/engine/Time.h"
#include "platform/engine/Window.h"
#include "platform/engine/render/RenderPipeline.h"
#include "platform/engine/render/Renderer.h"
#include "platform/engine/render/ViewTransform.h"

namespace sdk {
namespace {

enum class Load { None, Loading, Ready };

// Timers such as interstitialAt are due times on the Now() clock and mean something only while
// their ad is Loading.
struct State {
    AdMediation::Events events;
    std::set<std::string> units;
    std::string appKey;
    bool consent = false;
    bool paused = false;
    AdMediation::Behaviour behaviour = AdMediation::Behaviour::Fill;
    double loadDelay = 0.5;
    double showSeconds = 3.0;

    Load interstitial = Load::None;
    double interstitialAt = 0;
    int interstitialRequests = 0;
    Load rewarded = Load::None;
    double rewardedAt = 0;
    Load banner = Load::None;
    double bannerAt = 0;
    bool bannerDisplayed = false;
    AdMediation::BannerPosition bannerPosition = AdMediation::BannerPosition::Bottom;

    // Holds the kind of ad on screen and doubles as the busy flag: empty means no full-screen ad
    // is running.
    std::string showing;
    double showStartedAt = 0;
    // 0 stands for "no pass registered"; UpdatePass relies on it to add and remove the pass once.
    engine::RenderPipeline::PassId pass = 0;
};

AdMediation::Behaviour BehaviourFromEnvironment() {
    // getenv returns null for an unset variable, and a std::string must not be built from null.
    const char* env = std::getenv("KEYRUN_ADS");
    return AdMediation::ParseBehaviour(env ? env : "");
}

State& S() {
    static State state = [] {
        State s;
        s.behaviour = BehaviourFromEnvironment();
        return s;
    }();
    // A second static makes the registrations run once. The reset assigns into the same object, so
    // references from S() stay valid, but handlers, units and settings are all lost. It reads the
    // environment again, so a behaviour set by SetBehaviour does not outlive a reset.
    static bool once = [] {
        engine::RegisterReset([] {
            State fresh;
            fresh.behaviour = BehaviourFromEnvironment();
            state = std::move(fresh);
        });
        engine::FrameHooks::Register(engine::FramePhase::EarlyUpdate, "AdMediation", [] { AdMediation::Update(); });
        return true;
    }();
    (void)once;
    return state;
}

// Due times and show times all come from this one clock, so they can be compared directly.
double Now() { return engine::Time::UnscaledTime(); }

// Hands an event to the main thread: the handlers run at the start of the next frame.
template <class... A, class... V>
void Post(AdEvent<A...> AdMediation::Events::* event, V... values) {
    // The values are copied now, but the handler list is looked up when the task runs. A handler
    // added between the post and the delivery is therefore still called.
    engine::MainThread::Post([event, values...] { (S().events.*event).Invoke(values...); });
}

// Asked when a load falls due, not when it is requested. ShowFail and CloseEarly count as success
// here because they act only once an ad is shown.
bool LoadSucceeds() {
    auto b = S().behaviour;
    return b != AdMediation::Behaviour::NoFill && b != AdMediation::Behaviour::LoadFail;
}

// Meant for use after LoadSucceeds returned false: every behaviour except NoFill gets the network
// error.
AdError LoadError() {
    if (S().behaviour == AdMediation::Behaviour::NoFill) return {509, "No Fill"};
    return {520, "Load failed: network error"};
}

void Draw(engine::Renderer& r);

// Must run after a change to showing, bannerDisplayed or banner that can alter what is visible.
// Calling it again without a change does nothing. When an interstitial closes over a displayed,
// ready banner, wanted stays true and the same pass goes on.
void UpdatePass() {
    auto& s = S();
    const bool wanted = !s.showing.empty() || (s.bannerDisplayed && s.banner == Load::Ready);
    if (wanted && s.pass == 0) {
        s.pass = engine::RenderPipeline::AddPass(engine::RenderPipeline::OVERLAY_ORDER + 500, "AdMediation", Draw);
    } else if (!wanted && s.pass != 0) {
        engine::RenderPipeline::RemovePass(s.pass);
        s.pass = 0;
    }
}

void Draw(engine::Renderer& r) {
    auto& s = S();
    // Drawing is in raw window pixels, so the current transform is set aside here and put back at
    // the end for whatever draws next.
    const auto saved = r.Transform();
    r.SetTransform(engine::ViewTransform::Identity());
    const int w = r.Width(), h = r.Height();
    if (s.bannerDisplayed && s.banner == Load::Ready) {
        // The banner takes 8% of the height: in a window 1000 high it is 80 tall and starts at y =
        // 920 when at the bottom.
        const float bh = h * 0.08f;
        const float y = s.bannerPosition == AdMediation::BannerPosition::Top ? 0 : h - bh;
        r.FillRect({0, y, float(w), bh}, engine::Color{0.9f, 0.9f, 0.6f, 1});
        engine::TextStyle style;
        style.size = bh * 0.4f;
        style.color = engine::Color::Black();
        style.hAlign = engine::HAlign::Center;
        style.vAlign = engine::VAlign::Middle;
        r.DrawText("test banner", {w / 2.0f, y + bh / 2}, style);
    }
    if (!s.showing.empty()) {
        auto p = AdMediation::PanelRect(w, h);
        // Drawn after the banner, so the dark layer covers it too.
        r.FillRect({0, 0, float(w), float(h)}, engine::Color{0, 0, 0, 0.85f});
        r.FillRoundedRect({p.x, p.y, p.w, p.h}, 16, engine::Color{0.95f, 0.95f, 0.95f, 1});
        engine::TextStyle style;
        style.size = h * 0.05f;
        style.color = engine::Color::Black();
        style.hAlign = engine::HAlign::Center;
        style.vAlign = engine::VAlign::Middle;
        r.DrawText("test ad", {w / 2.0f, p.y + p.h * 0.4f}, style);
        const double left = s.showSeconds - (Now() - s.showStartedAt);
        style.size = h * 0.025f;
        const std::string line = s.showing == AdMediation::REWARDED_VIDEO ? "rewarded video" : "interstitial";
        // Adding 0.999 before cutting off the fraction rounds up: 2.4 s left shows 3, and 3.0 s
        // left also shows 3. Time past the end shows 0.
        r.DrawText(line + " - " + std::to_string(left > 0 ? int(left + 0.999) : 0) + " s",
                   {w / 2.0f, p.y + p.h * 0.55f}, style);
        // The same rectangle serves the touch test in Update, so the drawn button and its hit area
        // move together.
        auto c = AdMediation::CloseButtonRect(w, h);
        r.FillEllipse({c.x + c.w / 2, c.y + c.h / 2}, {c.w / 2, c.h / 2}, engine::Color{0.3f, 0.3f, 0.3f, 1});
        style.color = engine::Color::White();
        style.size = c.h * 0.6f;
        r.DrawText("X", {c.x + c.w / 2, c.y + c.h / 2}, style);
    }
    r.SetTransform(saved);
}

// Does nothing unless the unit is initialised and no video is loading or ready, so at most one
// video is held and repeated calls do not push back a running load.
void StartRewardedLoad() {
    auto& s = S();
    if (!s.units.count(AdMediation::REWARDED_VIDEO) || s.rewarded != Load::None) return;
    s.rewarded = Load::Loading;
    s.rewardedAt = Now() + s.loadDelay;
}

// Ends the current show for any cause. Only watchedToEnd posts the ended and rewarded events, and
// they are posted before the closed event.
void EndShow(bool watchedToEnd) {
    auto& s = S();
    // Copied first, because clearing showing would lose the kind needed below.
    const std::string kind = s.showing;
    s.showing.clear();
    UpdatePass();
    if (kind == AdMediation::INTERSTITIAL) {
        Post(&AdMediation::Events::interstitialAdClosed);
    } else if (kind == AdMediation::REWARDED_VIDEO) {
        if (watchedToEnd) {
            Post(&AdMediation::Events::rewardedVideoAdEnded);
            Post(&AdMediation::Events::rewardedVideoAdRewarded, std::string("DefaultRewardedVideo"));
        }
        Post(&AdMediation::Events::rewardedVideoAdClosed);
        // ShowRewardedVideo already set the state to None, so this really starts the next load.
        StartRewardedLoad();
    }
}

bool Inside(const AdMediation::Layout& r, engine::Vec2 yUp, int height) {
    // Touches count y upwards and layouts count it downwards. With height 1000, a touch at y = 999
    // becomes 0, the top row. The edges of the rectangle count as inside.
    const float y = height - 1 - yUp.y;
    return yUp.x >= r.x && yUp.x <= r.x + r.w && y >= r.y && y <= r.y + r.h;
}

}  // namespace

AdMediation::Events& AdMediation::Event() { return S().events; }

// A repeated call for the same unit keeps a single entry, while the newest app key wins. Only the
// rewarded unit starts loading here; an interstitial waits for LoadInterstitial.
void AdMediation::Init(const std::string& appKey, const std::string& adUnit) {
    auto& s = S();
    s.appKey = appKey;
    s.units.insert(adUnit);
    engine::Log::Info("AdMediation> init " + adUnit);
    if (adUnit == REWARDED_VIDEO) StartRewardedLoad();
}
bool AdMediation::IsUnitInitialized(const std::string& adUnit) { return S().units.count(adUnit) > 0; }
std::string AdMediation::AppKey() { return S().appKey; }

void AdMediation::LoadInterstitial() {
    auto& s = S();
    // Counted before the check, so requests that are then ignored are included. An ignored request
    // posts no event.
    s.interstitialRequests++;
    if (!s.units.count(INTERSTITIAL) || s.interstitial != Load::None) return;
    s.interstitial = Load::Loading;
    s.interstitialAt = Now() + s.loadDelay;
}
bool AdMediation::IsInterstitialReady() { return S().interstitial == Load::Ready; }

// The busy test comes first, so a refused call leaves a ready interstitial in place for later.
void AdMediation::ShowInterstitial() {
    auto& s = S();
    if (!s.showing.empty()) {
        Post(&Events::interstitialAdShowFailed, AdError{526, "An ad is already showing"});
        return;
    }
    if (s.interstitial != Load::Ready) {
        Post(&Events::interstitialAdShowFailed, AdError{509, "No ads to show"});
        return;
    }
    // Used up before the ShowFail test: a failed show also costs the ad, and a new
    // LoadInterstitial is needed.
    s.interstitial = Load::None;
    if (s.behaviour == Behaviour::ShowFail) {
        Post(&Events::interstitialAdShowFailed, AdError{520, "Show failed"});
        return;
    }
    s.showing = INTERSTITIAL;
    s.showStartedAt = Now();
    UpdatePass();
    Post(&Events::interstitialAdOpened);
    Post(&Events::interstitialAdShowSucceeded);
}

bool AdMediation::IsRewardedVideoAvailable() { return S().rewarded == Load::Ready; }

void AdMediation::ShowRewardedVideo() {
    auto& s = S();
    if (!s.showing.empty()) {
        Post(&Events::rewardedVideoAdShowFailed, AdError{526, "An ad is already showing"});
        return;
    }
    if (s.rewarded != Load::Ready) {
        Post(&Events::rewardedVideoAdShowFailed, AdError{509, "No ads to show"});
        return;
    }
    // The video stops being available the moment it is used. Handlers hear false now and true when
    // Update finishes the next load.
    s.rewarded = Load::None;
    Post(&Events::rewardedVideoAvailabilityChanged, false);
    if (s.behaviour == Behaviour::ShowFail) {
        Post(&Events::rewardedVideoAdShowFailed, AdError{520, "Show failed"});
        // No EndShow follows a failed show, so the reload has to start here.
        StartRewardedLoad();
        return;
    }
    s.showing = REWARDED_VIDEO;
    s.showStartedAt = Now();
    UpdatePass();
    Post(&Events::rewardedVideoAdOpened);
    Post(&Events::rewardedVideoAdStarted);
}

// Loading again over a ready banner takes it off the screen until the new load is done, since only
// a Ready banner is drawn.
void AdMediation::LoadBanner(BannerPosition position) {
    auto& s = S();
    s.bannerPosition = position;
    s.banner = Load::Loading;
    s.bannerAt = Now() + s.loadDelay;
    s.bannerDisplayed = true;
    UpdatePass();
}
void AdMediation::DestroyBanner() {
    auto& s = S();
    // Also cancels a pending load, because Update finishes only banners in the Loading state.
    s.banner = Load::None;
    s.bannerDisplayed = false;
    UpdatePass();
}
void AdMediation::DisplayBanner() {
    S().bannerDisplayed = true;
    UpdatePass();
}
// Keeps the load state, so DisplayBanner can bring a ready banner back without another load.
void AdMediation::HideBanner() {
    S().bannerDisplayed = false;
    UpdatePass();
}
bool AdMediation::IsBannerLoaded() { return S().banner == Load::Ready; }
bool AdMediation::IsBannerDisplayed() { return S().bannerDisplayed && S().banner == Load::Ready; }

void AdMediation::SetConsent(bool consent) { S().consent = consent; }
bool AdMediation::Consent() { return S().consent; }
void AdMediation::OnApplicationPause(bool paused) { S().paused = paused; }
bool AdMediation::IsAppPaused() { return S().paused; }
void AdMediation::ValidateIntegration() {
    auto& s = S();
    // Logs only whether a key is present, not the key itself.
    engine::Log::Info(std::string("AdMediation> integration: app key ") + (s.appKey.empty() ? "missing" : "set") +
                      ", units " + std::to_string(s.units.size()));
}

// Also affects a load already under way, as the behaviour is read when the load falls due.
void AdMediation::SetBehaviour(Behaviour behaviour) { S().behaviour = behaviour; }
AdMediation::Behaviour AdMediation::GetBehaviour() { return S().behaviour; }
// ShowFail and CloseEarly have no text form and can be set only through SetBehaviour.
AdMediation::Behaviour AdMediation::ParseBehaviour(const std::string& text) {
    if (text == "nofill") return Behaviour::NoFill;
    if (text == "fail") return Behaviour::LoadFail;
    return Behaviour::Fill;
}
// Applies to loads started afterwards; due times already set stay. SetShowSeconds differs: its
// value is read live and changes a running show.
void AdMediation::SetLoadDelay(double seconds) { S().loadDelay = seconds; }
void AdMediation::SetShowSeconds(double seconds) { S().showSeconds = seconds; }
double AdMediation::ShowSeconds() { return S().showSeconds; }
std::string AdMediation::Showing() { return S().showing; }
void AdMediation::TapClose() {
    // A tap 1 s into a 3 s video earns nothing; once the full time has passed it counts as
    // watched.
    if (!S().showing.empty()) EndShow(Now() - S().showStartedAt >= S().showSeconds);
}
int AdMediation::InterstitialLoadRequests() { return S().interstitialRequests; }

AdMediation::Layout AdMediation::PanelRect(int width, int height) {
    return {width * 0.1f, height * 0.2f, width * 0.8f, height * 0.6f};
}
// In a 1000 by 500 window the panel is {100, 100, 800, 300}, so the button is 30 wide and sits at
// x = 900 - 30 - 12 = 858, y = 112.
AdMediation::Layout AdMediation::CloseButtonRect(int width, int height) {
    auto p = PanelRect(width, height);
    const float size = height * 0.06f;
    return {p.x + p.w - size - 12, p.y + 12, size, size};
}

// Loads are handled before the running show and go on while an ad covers the screen. One reading
// of the clock serves all the checks.
void AdMediation::Update() {
    auto& s = S();
    const double now = Now();
    if (s.interstitial == Load::Loading && now >= s.interstitialAt) {
        if (LoadSucceeds()) {
            s.interstitial = Load::Ready;
            Post(&Events::interstitialAdReady);
        } else {
            s.interstitial = Load::None;
            Post(&Events::interstitialAdLoadFailed, LoadError());
        }
    }
    if (s.rewarded == Load::Loading && now >= s.rewardedAt) {
        if (LoadSucceeds()) {
            s.rewarded = Load::Ready;
            Post(&Events::rewardedVideoAvailabilityChanged, true);
        } else {
            // The state stays Loading and no event is posted, so a failing video is tried again
            // after each delay.
            s.rewardedAt = now + s.loadDelay;  // the SDK keeps trying
        }
    }
    if (s.banner == Load::Loading && now >= s.bannerAt) {
        if (LoadSucceeds()) {
            s.banner = Load::Ready;
            UpdatePass();
            Post(&Events::bannerAdLoaded);
        } else {
            // No UpdatePass is needed: a Loading banner was not being drawn.
            s.banner = Load::None;
            Post(&Events::bannerAdLoadFailed, LoadError());
        }
    }
    if (s.showing.empty()) return;
    // Tested before the watch time, so a video closed this way by Update never pays.
    if (s.behaviour == Behaviour::CloseEarly) {
        EndShow(false);
        return;
    }
    // Tested before the touches: a tap in the frame where the time runs out still counts as a full
    // watch.
    if (now - s.showStartedAt >= s.showSeconds) {
        EndShow(true);
        return;
    }
    const int w = engine::Window::Width(), h = engine::Window::Height();
    const auto button = CloseButtonRect(w, h);
    for (const auto& t : engine::Input::Touches()) {
        if (t.phase == engine::TouchPhase::Began && Inside(button, t.position, h)) {
            EndShow(false);
            // The show is over, so a second touch in this frame must not end it again.
            return;
        }
    }
}

}  // namespace sdk
