#pragma once
// The session event log: the maker's own event channel. Each event becomes one text line without spaces
// ("event_category=...;;;event_name=...;;;key=value..."), stored as a numbered enciphered file
// "vtSessionLog_<id>" in the documents folder and uploaded one request at a time, oldest first, to the log
// server ("/vantorPlatform/logToSql.php" on the settings' logServerUrl). A line stays on disk until the
// server has accepted it; a failed upload is tried again only at the next trigger (the helper's creation,
// the next event, an accepted upload). While the player has opted out nothing is stored or sent.
//
// The ids live in the preferences store ("Vantor_VtLogsHelper_logId" for the next line,
// "Vantor_VtLogsHelper_oldestLogId" for the oldest one not yet accepted) and are not saved explicitly, so
// a crash can lose their last changes. Two rules keep that harmless: at start-up the ids are checked
// against the files on disk (a file at or past the next id moves the next id beyond it; files below the
// oldest id were accepted and are removed), and a new line never replaces an existing file. A pending file
// that cannot be read, deciphered or parsed is logged, set aside ("<name>.damaged-<time>") and skipped, so
// it never holds back the lines after it.
//
// The pending files are listed once at start-up and then followed in memory, so finding the oldest one
// never walks the ids between. At most MAX_PENDING_LINES lines wait on disk: past that the oldest are
// dropped (one log line per run says so), so a device that never reaches the log server does not fill up.
//
// Main thread only. Telemetry never fails the game: nothing here throws to its caller.
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "framework/Json.h"
#include "framework/OrderedFields.h"
#include "framework/Singleton.h"

namespace Vantor {

class VtLogsHelper : public Singleton<VtLogsHelper> {
public:
    static constexpr const char* FILE_NAME = "vtSessionLog";
    static constexpr const char* LOG_ID_KEY = "Vantor_VtLogsHelper_logId";
    static constexpr const char* OLDEST_LOG_ID_KEY = "Vantor_VtLogsHelper_oldestLogId";
    static constexpr const char* DEFAULT_BUILD_VERSION = "1.0.0";
    // Unsent lines kept on disk at most (a few hundred bytes each).
    static constexpr int MAX_PENDING_LINES = 500;

    // One stored line: {"log": line}.
    struct LogData {
        std::string log;

        Json ToDictionary() const;
        std::string ToString() const;
        template <class V>
        void Fields(V& v) {
            v("log", log);
        }
    };

    // Runs on first access (the framework root touches the helper on its first frame): sets the build
    // version, reconciles the ids with the files on disk and sends what earlier runs left.
    void Initialize() override;

    // Formats, stores and starts the upload of one event; returns once the file is written. parameters
    // none: the line has only its head; given (even empty): the seven basic parameters, then the event's.
    void LogEventAsync(const std::string& eventName, const std::string& eventCategory,
                       const std::optional<OrderedFields>& parameters = std::nullopt);

    // Starts the upload of the oldest pending line, unless one is in flight, the player has opted out,
    // this is the editor or the device has no network.
    void SendCachedLog();

    // The id the next stored line gets, and the oldest id not yet accepted by the server.
    int LogId() const;
    void SetLogId(int id);
    int OldestLogId() const;
    void SetOldestLogId(int id);

    bool IsSending() const { return isSending; }
    // The app version, with "d" in debug builds; "1.0.0" until Initialize has run.
    const std::string& BuildVersion() const { return buildVersion; }

    // --- Formatting steps ---
    // "device", "ios", "startdate", "starttime", "uniqueid", "version", "flight", in this order.
    static OrderedFields CreateVtLogsBasicParameters();
    // ";;;" + lower-case key + "=" + value, per entry in order.
    static std::string ConvertToString(const OrderedFields& parameters);
    // The whole line, without spaces.
    static std::string FormatLine(const std::string& eventName, const std::string& eventCategory,
                                  const std::optional<OrderedFields>& parameters);
    // The upload form: "appName", "uid", "version", "log", "flight".
    OrderedFields GenerateParameter(const std::string& log) const;

    // "vtSessionLog_<id>".
    static std::string FileNameOf(int id);
    // The upload address: the settings' logServerUrl followed by "/vantorPlatform/logToSql.php".
    static std::string LogServerApi();

    // Initialize has run.
    bool initialized = false;

private:
    void SaveLog(const std::string& line);
    void OnLogFinished(int id, bool success, const std::string& result, const std::string& error);
    // Makes the ids agree with the files on disk (see the header comment).
    void ReconcileWithFiles();
    // The stored line of a pending file, or none when the file is damaged.
    static std::optional<std::string> ReadLine(const std::string& file);
    // Keeps a damaged line's file aside (or deletes it when that fails); answers which, for the log line.
    static std::string SetAside(const std::string& file);
    // Drops the oldest pending lines past MAX_PENDING_LINES.
    void DropOldestPastTheBound();

    std::string buildVersion = DEFAULT_BUILD_VERSION;
    bool isSending = false;
    // Ids of the pending files, listed at start-up and followed since.
    std::set<int> pending_;
    bool pendingListed_ = false;
    int sendingId_ = -1;
    bool droppedThisRun_ = false;
    // Request callbacks hold a weak copy: an answer after the helper is gone is dropped.
    std::shared_ptr<int> life_ = std::make_shared<int>(0);
};

}  // namespace Vantor
