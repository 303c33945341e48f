#pragma once
// The error reporter. The game reports errors (a description and additional text); each distinct
// description is sent once per build version to "vantorPlatform/submitErrorLog.php" on the web-service
// server. Descriptions the server accepted are kept in the enciphered cache file "vtError.sav" in the
// documents folder, so a restart with the same build version does not send them again; a new build
// version starts with an empty cache. Reports not yet accepted wait in memory, in arrival order; a failed
// post is tried again only at the next report. A post counts as accepted only when the reply envelope
// says "ok"; a report the server answered and refused (its error envelope, or a 4xx status) is dropped
// with an error line, so it never holds back the reports behind it. While the player has opted out (or in the editor) nothing is collected or sent.
//
// Main thread only. Telemetry never fails the game: nothing here throws to its caller.
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "framework/Json.h"
#include "framework/OrderedFields.h"
#include "framework/Singleton.h"

namespace Vantor {

class VtErrorLoggerHelper : public Singleton<VtErrorLoggerHelper> {
public:
    static constexpr const char* FILE_NAME = "vtError.sav";
    static constexpr const char* VERSION_KEY = "Vantor_VtErrorLogger_Version";
    static constexpr const char* DEFAULT_BUILD_VERSION = "1.0.0";

    // One report: {"description": ..., "additionalInfo": ...}.
    struct Error {
        std::string description;
        std::string additionalInfo;

        Json ToDictionary() const;
        std::string ToString() const;
        friend bool operator==(const Error&, const Error&) = default;
    };

    // Runs on first access (the root touches the helper on its first frame): sets the build version,
    // loads the cache and clears it when it belongs to another build version.
    void Initialize() override;

    // Reports an error. The device text is appended to additionalInfo once, here.
    void Log(const std::string& description, const std::string& additionalInfo);
    // Posts the front waiting report unless a post is in flight.
    void SendQueuedLogs();

    // ",Device ID=...,Device Model=...,Operating System=...,SystemLanguage=...,ApkDate=<buildVersion>".
    std::string DeviceText() const;
    // The post form: "appName", "errorDescription", "additionalInfo", "version".
    OrderedFields GenerateParameter(const Error& error) const;
    // The web-service address followed by "vantorPlatform/submitErrorLog.php".
    static std::string SubmitApi();

    // The app version, with "d" in debug builds; "1.0.0" until Initialize has run.
    const std::string& BuildVersion() const { return buildVersion; }
    const std::vector<Error>& CachedErrors() const { return cachedErrors; }
    const std::deque<Error>& QueuedLogs() const { return queuedLogs; }
    bool IsSending() const { return isSending; }
    bool IsSaving() const { return isSaving; }

    // Initialize has run.
    bool initialized = false;

private:
    void LoadFromCache();
    // The stored version is absent or differs from buildVersion (then it stores buildVersion).
    bool IsVersionMismatched();
    void ClearCache();
    void OnLogFinished(bool success, const std::string& result, const std::string& error);
    bool HasCached(const std::string& description) const;
    // A failed post the server answered with a refusal of the report itself (see the .cpp).
    static bool RefusedByTheServer(bool success, const std::string& result, const std::string& error);
    void Save();
    void WriteCache() const;

    std::string buildVersion = DEFAULT_BUILD_VERSION;
    std::vector<Error> cachedErrors;
    std::deque<Error> queuedLogs;
    bool isSending = false;
    bool isSaving = false;
    bool isSavingQueued = false;
    // Request answers and the save task hold a weak copy: they do nothing once the helper is gone.
    std::shared_ptr<int> life_ = std::make_shared<int>(0);
};

}  // namespace Vantor
