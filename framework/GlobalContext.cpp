/*
 * Holds the run's shared state and starts the framework. The startup hook creates a game object
 * with this component; Awake keeps the first instance and starts the flight download, and Start
 * then brings up the helpers and posts the ready event a frame later. The settings and the flight
 * helper are created on first use, so they can also be reached before Awake.
 */
#include "framework/GlobalContext.h"

#include "framework/EventCenter.h"
#include "framework/Events.h"
#include "framework/ads/AdsHelper.h"
#include "framework/telemetry/AnalyticsSdkHelper.h"
#include "framework/telemetry/SocialEventsHelper.h"
#include "framework/telemetry/VtCrashLoggerHelper.h"
#include "framework/telemetry/VtErrorLoggerHelper.h"
#include "framework/telemetry/VtLogsHelper.h"
#include "platform/engine/Application.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Reset.h"
#include "platform/engine/Routine.h"
#include "platform/engine/StartupHooks.h"

namespace Vantor {
namespace {

struct RootState {
    engine::Ref<GlobalContext> instance;
    std::shared_ptr<EnvironmentVariables> environment;
    bool environmentRead = false;  // the one read was made, whatever it gave
    std::unique_ptr<FlightHelper> flight;
    bool isFirstLaunch = false;
    bool firstLaunchRead = false;
};

RootState& State() {
    static RootState* s = [] {
        auto* st = new RootState();
        // The reset assigns a fresh state in place, so the pointer stays the same while the flight
        // helper is destroyed; references taken from Flight() end there.
        engine::RegisterReset([] { State() = RootState(); });
        return st;
    }();
    return *s;
}

}  // namespace

void GlobalContext::OnBeforeSceneLoadRuntimeMethod() {
    engine::GameObject::Create(OBJECT_NAME).AddComponent<GlobalContext>();
}

void GlobalContext::RegisterStartupHook() {
    engine::StartupHooks::Register("Vantor.GlobalContext", &GlobalContext::OnBeforeSceneLoadRuntimeMethod);
}

GlobalContext* GlobalContext::Instance() { return State().instance.Get(); }

bool GlobalContext::HasEnvironment() {
    auto& s = State();
    if (!s.environment && !s.environmentRead) {
        s.environmentRead = true;
        s.environment = EnvironmentVariables::Load();  // logs why, once, when it fails
    }
    return s.environment != nullptr;
}

EnvironmentVariables& GlobalContext::Environment() {
    if (!HasEnvironment()) {
        // Unreadable settings: an empty asset (no cipher key, no server address), fresh for every reader.
        static EnvironmentVariables fallback;
        // The object is shared: a reference taken earlier stays valid, but loses its changes at
        // the next call.
        fallback = EnvironmentVariables();
        return fallback;
    }
    return *State().environment;
}

void GlobalContext::SetEnvironment(std::shared_ptr<EnvironmentVariables> env) {
    auto& s = State();
    s.environment = std::move(env);
    // Setting null clears the flag too, so the next reader loads the settings again.
    s.environmentRead = s.environment != nullptr;
}

FlightHelper& GlobalContext::Flight() {
    auto& s = State();
    if (!s.flight) s.flight = std::make_unique<FlightHelper>(-1);
    return *s.flight;
}

// The first call writes the key, so the answer is kept for the run; asking the preferences again
// would turn true into false.
bool GlobalContext::IsFirstLaunch() {
    auto& s = State();
    if (!s.firstLaunchRead) {
        s.firstLaunchRead = true;
        if (!engine::Prefs::HasKey(FIRST_LAUNCH_KEY)) {
            engine::Prefs::SetInt(FIRST_LAUNCH_KEY, 1);
            s.isFirstLaunch = true;
        }
    }
    return s.isFirstLaunch;
}

void GlobalContext::Awake() {
    engine::Application::SetSleepTimeout(engine::Application::NEVER_SLEEP);
    auto& s = State();
    // A second instance removes its own object and stops here, so it starts no second download.
    if (s.instance) {
        engine::GameObject::Destroy(GetGameObject());
        return;
    }
    s.instance = this;
    engine::GameObject::DontDestroyOnLoad(GetGameObject());
    auto& receiver = engine::GameObject::Create(RECEIVER_NAME);
    receiver.SetParent(&GetGameObject(), false);
    receiverAnchor_ = &receiver;
    Flight().DownloadFlight(-1);
}

void GlobalContext::Start() {
    // Only the instance Awake kept goes on; otherwise the ready event could be posted twice.
    if (State().instance.Get() != this) return;
    AnalyticsSdkHelper::Instance();
    SocialEventsHelper::Instance();
    AdsHelper::Instance();
    VtCrashLoggerHelper::Instance();
    VtErrorLoggerHelper::Instance();
    VtLogsHelper::Instance();
    // The lambda captures nothing, because the closure object is gone by the time the routine
    // resumes on the next frame.
    StartCoroutine([]() -> engine::Routine {
        co_await engine::NextFrame{};
        EventCenter::PostEvent<OnGlobalContextReadyEvent>();
    }());
}

void GlobalContext::OnApplicationPause(bool paused) {
    if (State().instance.Get() != this) return;
    OnApplicationPauseEvent e;
    e.isPaused = paused;
    EventCenter::PostEvent(e);
}

}  // namespace Vantor
