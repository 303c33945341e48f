#pragma once
// The remote configuration ("flights"): downloads the current flight from the maker's server at every
// start, keeps the last good reply as the cache "flight/flight.txt" under the data folder, falls back to
// the cache or to the shipped text asset "flight", and answers typed lookups (table, row key, column)
// that never fail their caller. Reached through GlobalContext::Flight(); main thread only.
//
// Loading order: the cache; when it is damaged it is kept aside ("flight.txt.damaged-<time>") and the
// copy before it is tried, then the shipped default. A download is stored only when its reply parses;
// a failed or damaged download leaves the loaded tables, the cache and the preferences as they were.
// The endpoint is the settings' flightApi deciphered with the string cipher before every download; an
// empty or undecipherable one means no download (logged).
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "framework/FlightServerResponseParser.h"
#include "framework/FlightTableData.h"
#include "framework/VtDebug.h"

namespace Vantor {

class FlightHelper {
public:
    static constexpr const char* TAG = "Flight";
    static constexpr const char* FILE_NAME = "flight.txt";
    static constexpr const char* RESOURCE_NAME = "flight";
    static constexpr const char* LAST_UPDATE_HASH_KEY = "Vantor_Flight_LAST_UPDATE_HASH";
    static constexpr const char* LAST_VERSION_KEY = "Vantor_Flight_LAST_VERSION";
    // Followed directly by the app's version text.
    static constexpr const char* DOWNLOAD_FLIGHT_NUMBER_KEY = "Vantor_DOWNLOAD_FLIGHT_NUMBER";
    // A reply holding this text means the cache is current (only with the settings' enableFlightLastHash).
    // Largest reply accepted; the shipped flight is a few kilobytes.
    static constexpr size_t MAX_REPLY_BYTES = 8 * 1024 * 1024;
    static constexpr const char* SKIP_REPLY = "{\"status\":\"skip\"}";

    using Tables = FlightServerResponseParser::Tables;
    // A developer-started download's answer: success, and the error text (none on success).
    using DebugFlightCallback = std::function<void(bool success, const std::optional<std::string>& error)>;

    // Where the loaded tables came from.
    enum class Source { None, Cache, Shipped, Download };

    // certainFlightNumber: a pinned flight number, -1 for none (read from the preferences on first use).
    explicit FlightHelper(int certainFlightNumber = -1);
    FlightHelper(const FlightHelper&) = delete;
    FlightHelper& operator=(const FlightHelper&) = delete;

    // Requests a flight: its number, or -1 for the pinned one, else "test" in debug builds and "live"
    // otherwise. Answers arrive in OnFlightDownloaded.
    void DownloadFlight(int flightNumber);
    void OnFlightDownloaded(bool isSuccess, const std::string& result, const std::string& error);

    // The loaded tables, loading them on first use; none when neither the cache nor the shipped default
    // can be read (every later use tries again). The tables stay valid while held.
    std::shared_ptr<const Tables> FlightData();
    void LoadFlightData();
    // Drops the loaded tables and loads them again.
    void ReloadFlightData();

    // The typed lookup (bool, int, float, text). Never throws: a missing table, row or column, a value
    // that does not convert, or no flight at all answers the default (with a warning or error line in
    // debug builds).
    template <class T>
    T GetFlightValue(const std::string& tableName, const std::string& key, const std::string& column,
                     T defaultValue);
    std::string GetFlightValue(const std::string& tableName, const std::string& key,
                               const std::string& column, const char* defaultValue) {
        return GetFlightValue<std::string>(tableName, key, column,
                                           std::string(defaultValue ? defaultValue : ""));
    }
    // One whole table, or none (a warning when it is missing).
    std::shared_ptr<const FlightTableData> GetFlightTableData(const std::string& tableName);

    // -1 in debug builds, else the loaded flight's number (0 for the shipped default).
    int FlightNumber() const;
    // The loaded flight's number in every build.
    int LoadedFlightNumber() const { return flightNumber_; }
    Source LoadedFrom() const { return source_; }

    // The pinned flight number of this app version, -1 for none.
    int CertainFlightNumber();
    void SetCertainFlightNumber(int flightNumber);
    // The preference "Vantor_Flight_LAST_UPDATE_HASH" (empty by default).
    std::string LastUpdateHash() const;
    void SetLastUpdateHash(const std::string& hash);
    // True when no download was stored in this app version yet.
    bool IsVersionUpdated() const;
    // Changes a loaded value (editor only).
    void SetFlightValue(const std::string& tableName, const std::string& key, const std::string& column,
                        const std::string& value);

    // Pins the number, keeps the callback and downloads that flight.
    void DebugDownloadCertainFlight(DebugFlightCallback callback, int certainFlightNumber);
    // Keeps the callback and downloads with -1.
    void DebugDownloadDefaultFlight(DebugFlightCallback callback);

    // How many downloads were asked for in this run.
    int DownloadsStarted() const { return downloadsStarted_; }

    // The endpoint deciphered from the settings' flightApi; none (logged) when it is empty, cannot be
    // deciphered, or is not an http(s) address.
    static std::optional<std::string> Api();
    // The cache file's full path.
    static std::string CachePath();

private:
    // Tries the cache (and the copy before it when it is damaged); true when it loaded.
    bool LoadFromCache();
    void LoadFromShipped();
    void AnswerDebug(bool success, const std::optional<std::string>& error);

    int flightNumber_ = 0;
    int certainFlightNumber_ = -1;
    std::shared_ptr<Tables> flightData_;
    Source source_ = Source::None;
    DebugFlightCallback debugFlightCallback_;
    int downloadsStarted_ = 0;
    // Pending request callbacks hold a weak copy: an answer after this helper is gone is dropped.
    std::shared_ptr<int> life_ = std::make_shared<int>(0);
};

template <class T>
T FlightHelper::GetFlightValue(const std::string& tableName, const std::string& key,
                               const std::string& column, T defaultValue) {
    try {
        auto tables = FlightData();
        if (!tables) throw FlightParseError("Flight data is not available");
        auto it = tables->find(tableName);
        if (it == tables->end()) {
            VtDebug::LogWarningFormat(TAG, "Table {0} doesn't exist", tableName);
            return defaultValue;
        }
        return it->second.GetValue<T>(key, column, defaultValue);
    } catch (const std::exception& e) {
        VtDebug::LogErrorFormat(
            TAG, "Get flight value failed: tableName = {0}, key = {1}, column = {2}, error = {3}", tableName,
            key, column, std::string(e.what()));
        return defaultValue;
    }
}

}  // namespace Vantor
