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
    std::unique_ptr<FlightHelper> flight;
    bool isFirstLaunch = false;
    bool firstLaunchRead = false;
};

RootState& State() {
    static RootState* s = [] {
        auto* st = new RootState();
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

EnvironmentVariables& GlobalContext::Environment() {
    auto& s = State();
    if (!s.environment) s.environment = EnvironmentVariables::Load();
    if (!s.environment) {
        // Every reader needs settings: go on with a new asset's defaults rather than fail each caller.
        static EnvironmentVariables fallback;
        fallback = EnvironmentVariables();
        return fallback;
    }
    return *s.environment;
}

void GlobalContext::SetEnvironment(std::shared_ptr<EnvironmentVariables> env) {
    State().environment = std::move(env);
}

FlightHelper& GlobalContext::Flight() {
    auto& s = State();
    if (!s.flight) s.flight = std::make_unique<FlightHelper>(-1);
    return *s.flight;
}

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
    if (State().instance.Get() != this) return;
    AnalyticsSdkHelper::Instance();
    SocialEventsHelper::Instance();
    AdsHelper::Instance();
    VtCrashLoggerHelper::Instance();
    VtErrorLoggerHelper::Instance();
    VtLogsHelper::Instance();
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
