#pragma once
// The desktop mobile-analytics SDK (analytics, crash reports and push messaging). It keeps, for the
// current world, everything it was handed, and writes one information line per call under
// "AnalyticsSdk" so a player can follow it in the log.
//
// Start-up is a dependency check answered on a worker thread of the SDK, as on a phone: the answer is
// the status set with SetDependencyStatus (Available by default), and only an Available answer makes the
// default app exist. HoldChecks keeps answers back until ReleaseChecks, so tests decide when the SDK
// becomes ready. Events logged while analytics collection is off are counted as dropped, not kept.
// Thread-safe; ResetWorld waits for the worker threads and clears everything.
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace sdk {

enum class DependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableUpdating,
    UnavailableUpdateRequired,
    UnavailableOther,
};

class AnalyticsSdk {
public:
    static constexpr const char* LOG_TAG = "AnalyticsSdk";

    struct App {
        std::string name = "[DEFAULT]";
    };
    using Continuation = std::function<void(DependencyStatus)>;
    using TokenHandler = std::function<void(const std::string& token)>;
    using MessageHandler = std::function<void(const std::string& from)>;

    // "Available", "UnavailableMissing", ...
    static const char* StatusName(DependencyStatus status);

    // Starts a dependency check; the continuation runs later on a worker thread.
    static void CheckAndFixDependenciesAsync(Continuation continuation);
    // None until a check answered Available.
    static App* DefaultApp();

    // Analytics. LogEvent throws std::runtime_error when a failure was armed with FailNextSend.
    static void LogEvent(const std::string& name);
    static void SetAnalyticsCollectionEnabled(bool enabled);

    // Crash reports: a log line or a non-fatal exception attached to the next report.
    static void CrashLog(const std::string& text);
    static void CrashLogException(const std::string& what);
    static void SetCrashCollectionEnabled(bool enabled);

    // Push messaging: handlers may be called on any thread.
    static void AddTokenReceived(TokenHandler handler);
    static void AddMessageReceived(MessageHandler handler);
    static void SubscribeAsync(const std::string& topic);
    static void UnsubscribeAsync(const std::string& topic);

    // --- Test controls ---
    static void SetDependencyStatus(DependencyStatus status);
    static void HoldChecks(bool hold);
    // Answers every held check, each on its own worker thread.
    static void ReleaseChecks();
    // Waits until every worker thread has finished.
    static void WaitIdle();
    // The next LogEvent throws with this text.
    static void FailNextSend(const std::string& error);
    // Calls the push handlers on a worker thread, as the messaging service does.
    static void DeliverToken(const std::string& token);
    static void DeliverMessage(const std::string& from);

    // --- What the SDK received ---
    struct Received {
        int checksStarted = 0;
        std::vector<std::string> events;  // kept while collection was on (or never set)
        int droppedEvents = 0;
        std::optional<bool> analyticsCollection;
        std::optional<bool> crashCollection;
        std::vector<std::string> crashLines;
        std::vector<std::string> crashExceptions;
        std::vector<std::string> subscribed;
        std::vector<std::string> unsubscribed;
        int tokenHandlers = 0;
        int messageHandlers = 0;
    };
    static Received Snapshot();
};

}  // namespace sdk
