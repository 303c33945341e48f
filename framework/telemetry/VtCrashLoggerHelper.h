#pragma once
// The crash reporter. The native crash logger holds every crash until it is acknowledged and hands each
// over as a receiver message; the helper posts it to "vantorPlatform/submitCrashLog.php" on the
// web-service server ("crashLog" = "buildVersion=<app version>; description=<crash text>") and passes the
// answer to onLogFinishedCallback (set by VtCrashLoggerBridge, which acknowledges accepted crashes). A
// post counts as a success only when the reply envelope says "ok". A crash text is posted at most once
// per run: the same text again is answered at once as a success without a post. While the player has
// opted out nothing is posted and nothing is answered, so the native side keeps its crashes.
//
// Main thread only. Telemetry never fails the game: nothing here throws to its caller.
#include <memory>
#include <string>
#include <vector>

#include "framework/HttpRequest.h"
#include "framework/Json.h"
#include "framework/OrderedFields.h"
#include "framework/Singleton.h"

namespace Vantor {

class VtCrashLoggerHelper : public Singleton<VtCrashLoggerHelper> {
public:
    static constexpr const char* CRASH_LOG_FORMAT = "buildVersion={0}; description={1}";
    static constexpr const char* DUPLICATE_RESULT = "VtCrashLoggerHelper: duplicate crash log";

    // One crash: {"description": ...}.
    struct Crash {
        std::string description;

        Json ToDictionary() const;
        std::string ToString() const;
    };

    // Runs on first access (the root's first frame): adds the receiver component to the root's receiver
    // object and points it at OnLog.
    void Initialize() override;

    // One crash text from the native logger.
    void OnLog(const std::string& text);

    // The post form: "appName", "crashLog".
    static OrderedFields GenerateParameter(const std::string& text);
    // The web-service address followed by "vantorPlatform/submitCrashLog.php".
    static std::string SubmitApi();

    // Crash texts posted in this run.
    const std::vector<std::string>& CachedCrashes() const { return cachedCrashes; }

    // The answer of every crash post (and of every duplicate).
    HttpRequest::HttpResponseCallback onLogFinishedCallback;

    // Initialize has run and the receiver is in place.
    bool initialized = false;

private:
    void Answer(bool success, const std::string& result, const std::string& error);

    std::vector<std::string> cachedCrashes;
    std::shared_ptr<int> life_ = std::make_shared<int>(0);
};

}  // namespace Vantor
