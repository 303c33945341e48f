/*
 * Fetches flights, keeps their tables in memory and answers lookups from them. DownloadFlight
 * works out which flight to ask for and sends the request; the reply reaches OnFlightDownloaded,
 * which parses it, caches the raw text and swaps the new tables in. Lookups go through FlightData,
 * which loads the cache or the shipped text when nothing is held yet, so they need not wait for a
 * reply. Both paths set source_, which decides whether the stored hash goes out with the next
 * request.
 */
#include "framework/FlightHelper.h"

#include <utility>

#include "framework/AES.h"
#include "framework/ApplicationInfo.h"
#include "framework/EventCenter.h"
#include "framework/Events.h"
#include "framework/FileHelper.h"
#include "framework/GlobalContext.h"
#include "framework/HttpRequest.h"
#include "framework/OrderedFields.h"
#include "framework/Paths.h"
#include "framework/ResultParser.h"
#include "platform/engine/Application.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SafeFile.h"
#include "platform/engine/WebRequest.h"

namespace Vantor {
FlightHelper::FlightHelper(int certainFlightNumber) : certainFlightNumber_(certainFlightNumber) {}

std::string FlightHelper::CachePath() {
    return Paths::Combine(Paths::FlightCacheDirectory(), FILE_NAME);
}

// Three checks in turn, each with its own log line: the setting is present, it deciphers, and the
// result is an address the web layer accepts. DownloadFlight sends nothing when this gives none.
std::optional<std::string> FlightHelper::Api() {
    const std::string& enciphered = GlobalContext::Environment().flightApi;
    if (enciphered.empty()) {
        VtDebug::LogError(TAG, "No remote-configuration endpoint in the settings; no download");
        return std::nullopt;
    }
    std::string api = AES::Decrypt(enciphered);
    // The cipher hands its input back when it fails; an address never equals its own cipher text.
    if (api == enciphered) {
        VtDebug::LogError(
            TAG, "The remote-configuration endpoint in the settings cannot be deciphered; no download");
        return std::nullopt;
    }
    // The reply decides the game's tunables: only over TLS (or to this device).
    if (!engine::WebRequest::IsSecureAddress(api)) {
        VtDebug::LogError(TAG,
                          "The remote-configuration endpoint in the settings is not a web address this app may "
                          "use (https, or http to this device); no download");
        return std::nullopt;
    }
    return api;
}

// --- Download ---

void FlightHelper::DownloadFlight(int flightNumber) {
    // Counts attempts, including those that end below for want of an endpoint.
    ++downloadsStarted_;
    auto api = Api();
    if (!api) {
        AnswerDebug(false, std::string("No remote-configuration endpoint"));
        return;
    }
    const EnvironmentVariables& env = GlobalContext::Environment();
    PlatformData platform = env.CurrentPlatform();

    std::string flight;
    // An explicit number wins over the pin, and the pin over the build's own name: with 42 pinned,
    // a call with 7 asks for "7" and a call with -1 asks for "42".
    if (flightNumber != -1) {
        flight = std::to_string(flightNumber);
    } else if (int pinned = CertainFlightNumber(); pinned != -1) {
        flight = std::to_string(pinned);
    } else {
        flight = env.IsDebugBuild() ? "test" : "live";
    }

    OrderedFields fields;
    fields.Set("appName", platform.appName);
    fields.Set("version", ApplicationInfo::Version());
    fields.Set("udid", ApplicationInfo::Udid());
    fields.Set("flight", flight);
    if (env.EnableFlightLastHash()) {
        // The hash names the flight in use, and only one read from a cache that parses: without it (no
        // cache, or a damaged one found only now) a skip reply would leave the run on the shipped default.
        FlightData();
        // On a first run with no cache, FlightData has loaded the shipped text, so the source is
        // Shipped and an empty hash goes out.
        bool current = source_ == Source::Cache || source_ == Source::Download;
        fields.Set("lastUpdateHash", current ? LastUpdateHash() : std::string());
    }

    // The callback holds a bare this, so it must test the weak copy before using it; life_ goes
    // when the helper is destroyed, for example by GlobalContext's reset.
    std::weak_ptr<int> alive = life_;
    HttpRequest::Request(*api, std::move(fields), platform,
                         [this, alive](bool isSuccess, const std::string& result, const std::string& error) {
                             if (alive.lock()) OnFlightDownloaded(isSuccess, result, error);
                         },
                         MAX_REPLY_BYTES);
}

void FlightHelper::OnFlightDownloaded(bool isSuccess, const std::string& result, const std::string& error) {
    if (!isSuccess) {
        VtDebug::LogErrorFormat(TAG, "Download flight failed: {0}", error);
        AnswerDebug(false, error);
        return;
    }
    const EnvironmentVariables& env = GlobalContext::Environment();
    // Handled before parsing, because a skip reply need not hold a flight. The tables, number and
    // source stay as they are, and the event is still posted.
    if (env.EnableFlightLastHash() && result.find(SKIP_REPLY) != std::string::npos) {
        VtDebug::Debug(TAG, "Flight skip download");
        EventCenter::PostEvent<OnFlightDownloadedEvent>();
        if (env.IsDebugBuild()) AnswerDebug(true, std::nullopt);
        return;
    }
    try {
        int number = 0;
        std::string hash;
        // Parsing into locals comes first: a damaged reply throws here, before the cache, the hash
        // or the members are touched.
        Tables tables = FlightServerResponseParser::ParseFlight(result, number, hash);

        // The hash is kept only with the cache it names, so a skip reply never keeps a flight that is gone.
        if (FileHelper::SaveFile(Paths::FlightCacheDirectory(), FILE_NAME, result, false)) {
            SetLastUpdateHash(hash);
        } else {
            VtDebug::LogError(TAG, "The downloaded flight is in use but could not be cached");
        }
        VtDebug::DebugFormat(TAG, "Flight #{0} downloaded", number);

        // A new object replaces the old one, so callers still holding the earlier tables keep a
        // consistent set. All three members are set before the event is posted, so a listener that
        // looks values up gets the new flight.
        flightData_ = std::make_shared<Tables>(std::move(tables));
        flightNumber_ = number;
        source_ = Source::Download;
        EventCenter::PostEvent<OnFlightDownloadedEvent>();

        engine::Prefs::SetString(LAST_VERSION_KEY, ApplicationInfo::Version());
        // One save after both the hash and the version have been set.
        engine::Prefs::Save();

        if (engine::Application::IsEditor()) {
            std::string folder = Paths::FlightBinaryDirectory();
            FileHelper::SaveFile(folder, FILE_NAME, result, false);
            VtDebug::DebugFormat(TAG, "Default flight updated @ {0}", folder + "/" + FILE_NAME);
        }
        if (env.IsDebugBuild()) AnswerDebug(true, std::nullopt);
    } catch (const std::exception& e) {
        AnswerDebug(false, std::string(e.what()));
        VtDebug::LogErrorFormat(TAG, "Flight download failed, result = {0}, error = {1}", ResultParser::Excerpt(result),
                                std::string(e.what()));
    }
}

void FlightHelper::AnswerDebug(bool success, const std::optional<std::string>& error) {
    if (!debugFlightCallback_) return;
    // The member is emptied before the call, so each callback is answered once and may itself
    // start another download with a new callback. The explicit null is needed because a moved-from
    // std::function has no guaranteed state.
    DebugFlightCallback callback = std::move(debugFlightCallback_);
    debugFlightCallback_ = nullptr;
    callback(success, error);
}

// The pin outlives this call: later downloads with -1 use it too. The callback must be in place
// before DownloadFlight, which answers at once when there is no endpoint.
void FlightHelper::DebugDownloadCertainFlight(DebugFlightCallback callback, int certainFlightNumber) {
    SetCertainFlightNumber(certainFlightNumber);
    debugFlightCallback_ = std::move(callback);
    DownloadFlight(certainFlightNumber);
}

// A pin still counts here, since -1 makes DownloadFlight look for one before it falls back to
// "test" or "live".
void FlightHelper::DebugDownloadDefaultFlight(DebugFlightCallback callback) {
    debugFlightCallback_ = std::move(callback);
    DownloadFlight(-1);
}

// --- Loading ---

std::shared_ptr<const FlightHelper::Tables> FlightHelper::FlightData() {
    if (!flightData_) LoadFlightData();
    return flightData_;
}

// Tables handed out earlier live on with their holders. The source goes back to None so that a
// load that finds nothing does not report the old origin.
void FlightHelper::ReloadFlightData() {
    flightData_.reset();
    source_ = Source::None;
    LoadFlightData();
}

void FlightHelper::LoadFlightData() {
    if (LoadFromCache()) return;
    LoadFromShipped();
}

bool FlightHelper::LoadFromCache() {
    // The cache, else the copy the last write kept; a damaged copy is kept aside, with one line.
    bool damaged = false;
    auto read = engine::SafeFile::ReadStored(
        CachePath(), "Flight> The cached flight",
        [this, &damaged](const std::string& bytes, std::string& why) {
            // Members are assigned only after the parse succeeds; a copy that throws gives false
            // and its reason to ReadStored.
            try {
                int number = 0;
                std::string hash;
                Tables tables = FlightServerResponseParser::ParseFlight(FileHelper::DecodeText(bytes), number,
                                                                        hash, true);
                flightData_ = std::make_shared<Tables>(std::move(tables));
                flightNumber_ = number;
                source_ = Source::Cache;
                SetLastUpdateHash(hash);
                return true;
            } catch (const std::exception& e) {
                why = e.what();
                damaged = true;
                return false;
            }
        },
        "using the shipped flight");
    // The hash named a damaged copy: the next download asks for a whole flight.
    if (damaged && read == engine::SafeFile::Stored::Lost) SetLastUpdateHash(std::string());
    return read == engine::SafeFile::Stored::Main || read == engine::SafeFile::Stored::Backup;
}

// The parser overload used here drops the text's own number and hash: the number becomes 0
// whatever the text says, and the stored hash is left alone. On failure flightData_ stays empty,
// so the next lookup tries to load again.
void FlightHelper::LoadFromShipped() {
    auto text = engine::Resources::LoadText(RESOURCE_NAME);
    if (!text || text->empty()) {
        VtDebug::LogError(TAG, "Flight data is not available");
        return;
    }
    try {
        Tables tables = FlightServerResponseParser::ParseFlight(*text);
        flightData_ = std::make_shared<Tables>(std::move(tables));
        flightNumber_ = 0;
        source_ = Source::Shipped;
    } catch (const std::exception& e) {
        VtDebug::LogError(TAG, std::string("The shipped flight is damaged: ") + e.what());
        VtDebug::LogError(TAG, "Flight data is not available");
    }
}

// --- Lookups ---

std::shared_ptr<const FlightTableData> FlightHelper::GetFlightTableData(const std::string& tableName) {
    try {
        auto tables = FlightData();
        if (!tables) throw FlightParseError("Flight data is not available");
        auto it = tables->find(tableName);
        if (it == tables->end()) {
            VtDebug::LogWarningFormat(TAG, "Table {0} doesn't exist", tableName);
            return nullptr;
        }
        // Shares ownership of all tables, so a reload meanwhile leaves this one intact.
        return std::shared_ptr<const FlightTableData>(tables, &it->second);
    } catch (const std::exception& e) {
        VtDebug::LogErrorFormat(TAG, "Get flight table {0} failed, error = {1}", tableName,
                                std::string(e.what()));
        return nullptr;
    }
}

void FlightHelper::SetFlightValue(const std::string& tableName, const std::string& key,
                                  const std::string& column, const std::string& value) {
    if (!engine::Application::IsEditor()) return;
    try {
        // Called only to load the tables: it returns them as const, so the change goes through
        // flightData_. The edit is made in place, seen by holders of the same tables, and is not
        // written to the cache.
        FlightData();
        if (!flightData_) throw FlightParseError("Flight data is not available");
        auto it = flightData_->find(tableName);
        if (it == flightData_->end()) {
            VtDebug::LogErrorFormat(TAG, "Table {0} doesn't exist", tableName);
            return;
        }
        it->second.SetValue(key, column, value);
    } catch (const std::exception& e) {
        VtDebug::LogErrorFormat(
            TAG, "Set flight value failed: tableName = {0}, key = {1}, column = {2}, error = {3}", tableName,
            key, column, std::string(e.what()));
    }
}

// --- Numbers, pins and preferences ---

int FlightHelper::FlightNumber() const {
    return GlobalContext::Environment().IsDebugBuild() ? -1 : flightNumber_;
}

// The value -1 stands for both "not read yet" and "no pin", so without a pin each call reads the
// preference again. The version is part of the key: a pin set in version 1.2 is not found by
// version 1.3.
int FlightHelper::CertainFlightNumber() {
    if (certainFlightNumber_ == -1)
        certainFlightNumber_ =
            engine::Prefs::GetInt(DOWNLOAD_FLIGHT_NUMBER_KEY + ApplicationInfo::Version(), -1);
    return certainFlightNumber_;
}

void FlightHelper::SetCertainFlightNumber(int flightNumber) {
    certainFlightNumber_ = flightNumber;
    engine::Prefs::SetInt(DOWNLOAD_FLIGHT_NUMBER_KEY + ApplicationInfo::Version(), flightNumber);
}

std::string FlightHelper::LastUpdateHash() const {
    return engine::Prefs::GetString(LAST_UPDATE_HASH_KEY, "");
}

void FlightHelper::SetLastUpdateHash(const std::string& hash) {
    engine::Prefs::SetString(LAST_UPDATE_HASH_KEY, hash);
}

// OnFlightDownloaded writes the key once a reply has parsed, so in a new version this stays true
// through failed downloads and skip replies.
bool FlightHelper::IsVersionUpdated() const {
    return !engine::Prefs::HasKey(LAST_VERSION_KEY) ||
           engine::Prefs::GetString(LAST_VERSION_KEY, "") != ApplicationInfo::Version();
}

}  // namespace Vantor
