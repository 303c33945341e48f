/*
 * Takes an event from text line to server. LogEventAsync formats and stores the line, then
 * SendCachedLog uploads the lowest pending id, and OnLogFinished deletes the accepted file and
 * calls SendCachedLog again, so one success drains the queue while a failure stops it. pending_
 * mirrors the files on disk, the two stored ids bound it, and isSending with sendingId_ marks the
 * single request in flight. ReconcileWithFiles has to fill pending_ before anything is sent, which
 * SendCachedLog checks for itself.
 */
#include "framework/telemetry/VtLogsHelper.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <exception>
#include <filesystem>
#include <set>
#include <string_view>
#include <system_error>
#include <vector>

#include "framework/AES.h"
#include "framework/ApplicationInfo.h"
#include "framework/FileHelper.h"
#include "framework/GlobalContext.h"
#include "framework/HttpRequest.h"
#include "framework/MakerEndpoints.h"
#include "framework/Paths.h"
#include "framework/ResultParser.h"
#include "framework/VtDebug.h"
#include "framework/telemetry/PrivacyHelper.h"
#include "platform/engine/Application.h"
#include "platform/engine/Culture.h"
#include "platform/engine/DateText.h"
#include "platform/engine/DateTime.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/SafeFile.h"

namespace Vantor {
namespace {

std::string WithoutSpaces(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        if (c != ' ') out += c;
    return out;
}

// ASCII letters only: other bytes (UTF-8 sequences among them) stay as they are.
std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// The third space-separated word ("Android OS 13 / API-33" gives "13"); empty when there is none.
std::string ThirdWord(std::string_view text) {
    // Skips two spaces, then cuts at the next one: in "Android OS 13 / API-33" start moves from 0
    // to 8 to 11, and end is 13. Two spaces in a row enclose an empty word, so "a  b" gives "b".
    size_t start = 0;
    for (int word = 0; word < 2; ++word) {
        size_t space = text.find(' ', start);
        if (space == std::string_view::npos) return {};
        start = space + 1;
    }
    size_t end = text.find(' ', start);
    return std::string(text.substr(start, end == std::string_view::npos ? text.size() - start : end - start));
}

// The id of a pending file's name ("vtSessionLog_12"), or none for any other name.
std::optional<int> IdOfName(std::string_view name) {
    std::string_view prefix = VtLogsHelper::FILE_NAME;
    // The length test refuses a bare "vtSessionLog_" and also keeps the index of the underscore in
    // range.
    if (name.size() <= prefix.size() + 1 || name.substr(0, prefix.size()) != prefix ||
        name[prefix.size()] != '_')
        return std::nullopt;
    std::string_view digits = name.substr(prefix.size() + 1);
    // INT_MAX has ten digits, so longer numbers cannot fit; ten-digit ones above 2147483647 are
    // refused by from_chars below.
    if (digits.size() > 10) return std::nullopt;
    // This also refuses the names of files set aside, whose suffix is not numeric, so they are not
    // listed as pending again.
    for (char c : digits)
        if (c < '0' || c > '9') return std::nullopt;
    // "vtSessionLog_007" would read as 7, but FileNameOf(7) names a different file, so the id
    // would point at the wrong one.
    if (digits.size() > 1 && digits.front() == '0') return std::nullopt;  // only the canonical form
    int id = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), id);
    if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return id;
}

// Asked both before storing and before sending: lines stored before an opt-out stay on disk, but
// no new upload starts.
bool ChannelClosed() {
    return PrivacyHelper::Instance()->IsOptOut() || engine::Application::IsEditor();
}

}  // namespace

Json VtLogsHelper::LogData::ToDictionary() const {
    Json out = Json::object();
    out["log"] = log;
    return out;
}

std::string VtLogsHelper::LogData::ToString() const {
    // Event text may hold invalid UTF-8, on which a strict dump throws; the replace handler writes
    // a replacement character instead.
    return ToDictionary().dump(-1, ' ', false, Json::error_handler_t::replace);
}

// The build version is set first because the upload form carries it, and the files are reconciled
// before sending because the send loop relies on pending_.
void VtLogsHelper::Initialize() {
    buildVersion = ApplicationInfo::Version();
    if (GlobalContext::Environment().IsDebugBuild()) buildVersion += "d";
    initialized = true;
    VtDebug::Log("VtLogsHelper: Session started");
    ReconcileWithFiles();
    SendCachedLog();
}

int VtLogsHelper::LogId() const {
    return engine::Prefs::GetInt(LOG_ID_KEY, 0);
}
void VtLogsHelper::SetLogId(int id) {
    engine::Prefs::SetInt(LOG_ID_KEY, id);
}
int VtLogsHelper::OldestLogId() const {
    return engine::Prefs::GetInt(OLDEST_LOG_ID_KEY, 0);
}
void VtLogsHelper::SetOldestLogId(int id) {
    engine::Prefs::SetInt(OLDEST_LOG_ID_KEY, id);
}

std::string VtLogsHelper::FileNameOf(int id) {
    return std::string(FILE_NAME) + "_" + std::to_string(id);
}

std::string VtLogsHelper::LogServerApi() {
    return MakerEndpoints::Join(GlobalContext::Environment().logServerUrl, MakerEndpoints::LOG_SERVER_LOG_TO_SQL);
}

OrderedFields VtLogsHelper::CreateVtLogsBasicParameters() {
    // The clock is read once, so the date and the time cannot fall on different sides of midnight.
    const auto now = engine::DateTime::UtcNow();
    const auto& invariant = engine::Culture::Invariant();
    OrderedFields p;
    p.Set("device", engine::Application::DeviceName());
    p.Set("ios", ThirdWord(engine::Application::OperatingSystem()));
    p.Set("startdate", engine::DateText::Format(now, "yyyy-MM-dd", invariant));
    p.Set("starttime", engine::DateText::Format(now, "HH-mm-ss", invariant));
    p.Set("uniqueid", ApplicationInfo::Udid());
    p.Set("version", ApplicationInfo::Version());
    p.Set("flight", std::to_string(GlobalContext::Flight().FlightNumber()));
    return p;
}

// Each entry starts with its separator, so the result can be appended straight to the line's head:
// "Level" with value "3" gives ";;;level=3". Values keep their case.
std::string VtLogsHelper::ConvertToString(const OrderedFields& parameters) {
    std::string out;
    for (const auto& [key, value] : parameters) {
        out += ";;;";
        out += Lower(key);
        out += '=';
        out += value;
    }
    return out;
}

std::string VtLogsHelper::FormatLine(const std::string& eventName, const std::string& eventCategory,
                                     const std::optional<OrderedFields>& parameters) {
    // The event "Level Up" in category "Game" gives "event_category=game;;;event_name=levelup".
    std::string line = "event_category=" + Lower(WithoutSpaces(eventCategory)) +
                       ";;;event_name=" + Lower(WithoutSpaces(eventName));
    if (parameters) {
        OrderedFields merged = CreateVtLogsBasicParameters();
        for (const auto& [key, value] : *parameters) merged.Set(key, value);
        line += ConvertToString(merged);
    }
    // The head has no spaces by now; this pass is for the parameters, so a device named "Pixel 7"
    // is sent as "Pixel7".
    return WithoutSpaces(line);
}

OrderedFields VtLogsHelper::GenerateParameter(const std::string& log) const {
    OrderedFields fields;
    fields.Set("appName", GlobalContext::Environment().CurrentPlatform().appName);
    fields.Set("uid", ApplicationInfo::Udid());
    fields.Set("version", buildVersion);
    fields.Set("log", log);
    fields.Set("flight", std::to_string(GlobalContext::Flight().FlightNumber()));
    return fields;
}

void VtLogsHelper::LogEventAsync(const std::string& eventName, const std::string& eventCategory,
                                 const std::optional<OrderedFields>& parameters) {
    if (ChannelClosed()) return;
    try {
        SaveLog(FormatLine(eventName, eventCategory, parameters));
    } catch (const std::exception& e) {
        VtDebug::LogError("VtLogsHelper: cannot store the line: " + std::string(e.what()));
    }
    // Called even when storing failed, since older lines may still be waiting.
    SendCachedLog();
}

void VtLogsHelper::SaveLog(const std::string& line) {
    const std::string docs = Paths::DocumentsDirectory();
    // A negative id would give a file name that IdOfName refuses, so the line would be lost to the
    // next start-up. With the id at 5 and files 5 and 6 present, the line goes to 7 and the next
    // id becomes 8.
    int id = std::max(LogId(), 0);
    // A file already at this id is a line not yet sent (ids lost in a crash, or a reset store): never
    // write over it.
    while (id < INT_MAX && FileHelper::IsFileExist(docs, FileNameOf(id))) ++id;
    LogData data{line};
    if (FileHelper::SaveFile(docs, FileNameOf(id), data.ToString(), true)) pending_.insert(id);
    // The id advances also when the write failed (the file layer has reported it).
    SetLogId(id < INT_MAX ? id + 1 : id);
    DropOldestPastTheBound();
}

void VtLogsHelper::DropOldestPastTheBound() {
    if (static_cast<int>(pending_.size()) <= MAX_PENDING_LINES) return;
    const std::string docs = Paths::DocumentsDirectory();
    size_t dropped = 0;
    // The set is sorted, so the walk meets the oldest ids first. With 501 lines and the oldest in
    // flight, the second oldest is dropped instead.
    for (auto it = pending_.begin(); static_cast<int>(pending_.size()) > MAX_PENDING_LINES && it != pending_.end();) {
        if (*it == sendingId_) {  // in flight: its answer deletes it
            ++it;
            continue;
        }
        FileHelper::DeleteFile(docs, FileNameOf(*it));
        it = pending_.erase(it);
        ++dropped;
    }
    // Moves the oldest id forward only. A dropped file whose delete did not succeed then lies
    // below it, and the next start-up removes it.
    const int oldest = pending_.empty() ? LogId() : *pending_.begin();
    if (OldestLogId() < oldest) SetOldestLogId(oldest);
    if (dropped > 0 && !droppedThisRun_) {
        droppedThisRun_ = true;
        engine::Log::Warning("VtLogsHelper: more than " + std::to_string(MAX_PENDING_LINES) +
                            " unsent session-log lines; dropped the oldest " + std::to_string(dropped) +
                            " (older ones are dropped from now on without a word)");
    }
}

std::optional<std::string> VtLogsHelper::ReadLine(const std::string& file) {
    // Read and deciphered quietly: a damaged line gets the one "file is null" line of SendCachedLog.
    auto bytes = engine::SafeFile::Read(Paths::Combine(Paths::DocumentsDirectory(), file));
    if (!bytes) return std::nullopt;
    std::string text = FileHelper::DecodeText(*bytes);
    std::string why;
    // The text is replaced only when deciphering succeeds, so a file holding plain JSON still gets
    // through to the parser.
    if (!text.empty())
        if (auto plain = AES::TryDecrypt(text, why)) text = *std::move(plain);
    if (text.empty()) return std::nullopt;
    // With exceptions off, a syntax error comes back as a discarded value; the type checks that
    // follow keep find and get from being used on the wrong kind of value.
    auto json = Json::parse(text, nullptr, false);
    if (json.is_discarded() || !json.is_object()) return std::nullopt;
    auto it = json.find("log");
    if (it == json.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

std::string VtLogsHelper::SetAside(const std::string& file) {
    std::string path = Paths::Combine(Paths::DocumentsDirectory(), file);
    auto aside = engine::SafeFile::KeepAside(path, false);
    if (!aside) engine::SafeFile::Delete(path);
    // A backup left by an interrupted write would otherwise make the name look pending again.
    if (engine::SafeFile::Exists(path)) engine::SafeFile::Delete(path);
    return aside ? "kept aside as " + *aside : "deleted";
}

void VtLogsHelper::SendCachedLog() {
    // The isSending test keeps uploads strictly one at a time: an event logged during an upload is
    // only stored, and OnLogFinished picks it up after a success.
    if (isSending || ChannelClosed()) return;
    if (engine::Application::InternetReachability() == engine::NetworkReachability::NotReachable) return;
    if (!pendingListed_) ReconcileWithFiles();

    const std::string docs = Paths::DocumentsDirectory();
    const int last = LogId();
    for (auto it = pending_.lower_bound(std::max(OldestLogId(), 0)); it != pending_.end();) {
        const int id = *it;
        const std::string file = FileNameOf(id);
        // A missing file (sent before a crash, or removed) holds nothing back.
        if (!FileHelper::IsFileExist(docs, file)) {
            it = pending_.erase(it);
            continue;
        }
        auto line = ReadLine(file);
        if (!line) {
            const std::string where = SetAside(file);
            VtDebug::LogError("VtLogsHelper: file is null, path=" + Paths::Combine(docs, file) + "; " +
                              where);
            it = pending_.erase(it);
            continue;
        }
        SetOldestLogId(id);
        // Both are set before the request is made, so even a callback run from inside Request
        // would find them right and have the last word on them.
        isSending = true;
        sendingId_ = id;
        // The callback holds a plain this pointer, so it tests this weak copy before touching any
        // member.
        std::weak_ptr<int> life = life_;
        HttpRequest::Request(LogServerApi(), GenerateParameter(*line),
                             GlobalContext::Environment().CurrentPlatform(),
                             [this, life, id](bool ok, const std::string& result, const std::string& error) {
                                 if (life.expired()) return;
                                 OnLogFinished(id, ok, result, error);
                             });
        return;
    }
    // Nothing pending: the next line stored is the oldest.
    if (OldestLogId() != last) SetOldestLogId(last);
}

void VtLogsHelper::OnLogFinished(int id, bool success, const std::string& result, const std::string& error) {
    // Cleared before anything else, or the SendCachedLog call at the end would return at once.
    isSending = false;
    sendingId_ = -1;
    // The file and its id stay as they are, and nothing is resent from here, so an unreachable
    // server does not cause a tight loop of retries.
    if (!success) {
        VtDebug::LogError("VtLogsHelper.OnLogFinished: error=" + error + ",result=" + ResultParser::Excerpt(result));
        return;
    }
    FileHelper::DeleteFile(Paths::DocumentsDirectory(), FileNameOf(id));
    pending_.erase(id);
    if (OldestLogId() <= id) SetOldestLogId(id + 1);
    SendCachedLog();
}

void VtLogsHelper::ReconcileWithFiles() {
    // Negative ids are raised to 0 first, then the next id is lifted to at least the oldest one,
    // so the comparisons below work on an ordered pair.
    if (LogId() < 0) SetLogId(0);
    if (OldestLogId() < 0) SetOldestLogId(0);
    if (OldestLogId() > LogId()) SetLogId(OldestLogId());

    std::set<int> ids;
    std::error_code ec;
    const std::string docs = Paths::DocumentsDirectory();
    // The error_code forms end the loop on a missing or unreadable folder instead of throwing.
    for (std::filesystem::directory_iterator it(docs, ec), end; !ec && it != end; it.increment(ec)) {
        if (auto id = IdOfName(it->path().filename().string())) ids.insert(*id);
    }
    // Set before the early return, so an empty folder is not walked again at every send.
    pendingListed_ = true;
    pending_.clear();
    if (ids.empty()) return;
    // With oldest id 5, next id 7 and files 3, 5 and 9, file 3 is deleted, 5 and 9 become pending
    // and the next id moves to 10.
    const int oldest = OldestLogId();
    for (int id : ids) {
        // Below the oldest pending id: accepted by the server before the delete was lost.
        if (id < oldest)
            FileHelper::DeleteFile(docs, FileNameOf(id));
        else
            pending_.insert(id);
    }
    const int newest = *ids.rbegin();
    if (newest >= LogId() && newest < INT_MAX) SetLogId(newest + 1);
    DropOldestPastTheBound();
}

}  // namespace Vantor
