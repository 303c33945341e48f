#pragma once
// The binding of the mobile analytics SDK (analytics, crash reports, push messaging). The framework
// root creates it on its first frame; Initialize starts the SDK's dependency check. The check answers on
// a worker thread; its work is handed to the main thread, where a successful answer takes the SDK's
// default app (from then on the binding is ready), applies the player's opt-out and sends the queued
// event names in order. Until then every event name waits in the queue; after a failed check it waits
// for the rest of the run. Main thread only, apart from the SDK's own threads, which only post here.
#include <deque>
#include <exception>
#include <memory>
#include <string>

#include "framework/Singleton.h"
#include "platform/sdk/AnalyticsSdk.h"

namespace Vantor {

class AnalyticsSdkHelper : public Singleton<AnalyticsSdkHelper> {
public:
    static constexpr const char* TAG = "AnalyticsSdkHelper";

    // Subscribes OptOut to OnOptOutEvent, installs the push handlers and starts the dependency check.
    void Initialize() override;

    bool IsReady() const { return sdkApp != nullptr; }
    size_t CachedEventCount() const { return cachedEvents.size(); }

    // Ready: sends the event without parameters; else queues its name.
    void LogEvent(const std::string& eventName);
    // Ready: a line, or a non-fatal exception, for the crash reports; else dropped.
    void LogEventToCrashReports(const std::string& text);
    void LogException(const std::exception& exception);
    // Push-messaging topics; started and not awaited.
    void SubscribeAsync(const std::string& topic);
    void UnsubscribeAsync(const std::string& topic);
    // Ready: crash-report and analytics collection on or off; else nothing.
    void OptIn();
    void OptOut();

    // The start-up continuation's work, on the main thread.
    void OnDependencyStatus(sdk::DependencyStatus status);

private:
    void ProcessCachedEvents();

    sdk::AnalyticsSdk::App* sdkApp = nullptr;
    std::deque<std::string> cachedEvents;
    // Work posted from the SDK's threads holds a weak copy: it is dropped once this helper is gone.
    std::shared_ptr<int> life_ = std::make_shared<int>(0);
};

}  // namespace Vantor
