/*
 * Sends event names to the analytics SDK, or queues them while sdkApp is null. Initialize installs
 * its handlers first and asks for the dependency check last; the answer comes back through OnMain
 * to OnDependencyStatus, which sets sdkApp, then the collection switches, then sends the queue.
 * That order matters, because OptIn and OptOut do nothing while sdkApp is null, and the queued
 * names should go out with the player's choice already applied.
 */
#include "framework/telemetry/AnalyticsSdkHelper.h"

#include "framework/EventCenter.h"
#include "framework/Events.h"
#include "framework/VtDebug.h"
#include "framework/telemetry/PrivacyHelper.h"
#include "platform/engine/MainThread.h"

namespace Vantor {
namespace {

// Runs work on the main thread while the helper that asked still lives.
void OnMain(const std::weak_ptr<int>& life, std::function<void()> work) {
    // The life is tested when the work runs, not when it is posted, so a helper destroyed in
    // between is not touched.
    engine::MainThread::Post([weak = life, work = std::move(work)] {
        if (weak.lock()) work();
    });
}

}  // namespace

void AnalyticsSdkHelper::Initialize() {
    EventCenter::RegisterEvent<OnOptOutEvent>(EventCenter::EventCallback(this, &AnalyticsSdkHelper::OptOut));

    // The SDK keeps these handlers: they hold the helper's life weakly, so none outlives it.
    std::weak_ptr<int> life = life_;
    // The token is copied into the posted work, because that work can run after the handler's
    // reference has ended.
    sdk::AnalyticsSdk::AddTokenReceived([life](const std::string& token) {
        OnMain(life, [token] { VtDebug::Log(TAG, "Received Registration Token: " + token); });
    });
    sdk::AnalyticsSdk::AddMessageReceived([life](const std::string& from) {
        OnMain(life, [from] { VtDebug::Log(TAG, "Received a new message from: " + from); });
    });

    sdk::AnalyticsSdk::CheckAndFixDependenciesAsync([this, life](sdk::DependencyStatus status) {
        OnMain(life, [this, status] { OnDependencyStatus(status); });
    });
}

void AnalyticsSdkHelper::OnDependencyStatus(sdk::DependencyStatus status) {
    if (sdkApp) return;  // ready once
    if (status != sdk::DependencyStatus::Available) {
        VtDebug::LogError(TAG, std::string("Could not resolve all dependencies: ") +
                                   sdk::AnalyticsSdk::StatusName(status));
        return;
    }
    sdkApp = sdk::AnalyticsSdk::DefaultApp();
    if (!sdkApp) {
        VtDebug::LogError(TAG, "The SDK has no default app after a successful check");
        return;
    }
    // An opt-out event that came before sdkApp was set had no effect in OptOut, so the stored flag
    // is read here to catch up with it.
    if (PrivacyHelper::Instance()->IsOptOut())
        OptOut();
    else
        OptIn();
    ProcessCachedEvents();
}

void AnalyticsSdkHelper::ProcessCachedEvents() {
    while (!cachedEvents.empty()) {
        // The name leaves the queue before the send, so one that throws is not tried again. With
        // a, b and c queued and b throwing, a is sent, then the clear drops c and ends the loop.
        std::string name = std::move(cachedEvents.front());
        cachedEvents.pop_front();
        try {
            sdk::AnalyticsSdk::LogEvent(name);
        } catch (const std::exception& e) {
            VtDebug::LogError(TAG, std::string("Process cached events error ") + e.what());
            cachedEvents.clear();
        }
    }
}

void AnalyticsSdkHelper::LogEvent(const std::string& eventName) {
    if (!IsReady()) {
        cachedEvents.push_back(eventName);
        return;
    }
    try {
        sdk::AnalyticsSdk::LogEvent(eventName);
    } catch (const std::exception& e) {
        VtDebug::LogError(TAG, std::string("Log event error ") + e.what());
    }
}

void AnalyticsSdkHelper::LogEventToCrashReports(const std::string& text) {
    if (IsReady()) sdk::AnalyticsSdk::CrashLog(text);
}

void AnalyticsSdkHelper::LogException(const std::exception& exception) {
    if (IsReady()) sdk::AnalyticsSdk::CrashLogException(exception.what());
}

void AnalyticsSdkHelper::SubscribeAsync(const std::string& topic) { sdk::AnalyticsSdk::SubscribeAsync(topic); }

void AnalyticsSdkHelper::UnsubscribeAsync(const std::string& topic) { sdk::AnalyticsSdk::UnsubscribeAsync(topic); }

// PrivacyHelper posts no event when an opt-out is withdrawn, so turning the switches back on at
// that moment takes a direct call to this method.
void AnalyticsSdkHelper::OptIn() {
    if (!IsReady()) return;
    sdk::AnalyticsSdk::SetCrashCollectionEnabled(true);
    sdk::AnalyticsSdk::SetAnalyticsCollectionEnabled(true);
}

void AnalyticsSdkHelper::OptOut() {
    if (!IsReady()) return;
    sdk::AnalyticsSdk::SetCrashCollectionEnabled(false);
    sdk::AnalyticsSdk::SetAnalyticsCollectionEnabled(false);
}

}  // namespace Vantor
