/*
 * Queues error reports, posts them one at a time and remembers the accepted ones in a cache file.
 * Log adds a report and calls SendQueuedLogs, which posts the front one; OnLogFinished moves it to
 * cachedErrors or drops it, and then calls SendQueuedLogs again, so one answer starts the next
 * post until the queue is empty or a post fails without a refusal. The posted report stays at the
 * front while isSending is set, which is how the answer finds it. Save runs beside this and merges
 * writes that come close together.
 */
#include "framework/telemetry/VtErrorLoggerHelper.h"

#include <charconv>
#include <exception>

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
#include "platform/engine/Prefs.h"
#include "platform/engine/Routine.h"
#include "platform/engine/SafeFile.h"
#include "platform/engine/SystemLanguage.h"

namespace Vantor {
namespace {

// Both Log and SendQueuedLogs ask this, so reports queued before an opt-out stay in memory unsent
// while it lasts.
bool ChannelClosed() {
    return PrivacyHelper::Instance()->IsOptOut() || engine::Application::IsEditor();
}

// Writes at once, waits one frame, then lets the next write start.
engine::Routine SaveProcess(std::weak_ptr<int> life, std::function<void()> write,
                            std::function<void()> done) {
    // The parameters are taken by value, so the coroutine keeps its own copies across the wait.
    // The life is tested again after the wait because the helper can go away during that frame.
    if (life.expired()) co_return;
    write();
    co_await engine::NextFrame{};
    if (life.expired()) co_return;
    done();
}

}  // namespace

Json VtErrorLoggerHelper::Error::ToDictionary() const {
    Json out = Json::object();
    out["description"] = description;
    out["additionalInfo"] = additionalInfo;
    return out;
}

std::string VtErrorLoggerHelper::Error::ToString() const {
    // Invalid UTF-8 in a description is replaced instead of making dump throw.
    return ToDictionary().dump(-1, ' ', false, Json::error_handler_t::replace);
}

void VtErrorLoggerHelper::Initialize() {
    buildVersion = ApplicationInfo::Version();
    if (GlobalContext::Environment().IsDebugBuild()) buildVersion += "d";
    initialized = true;
    LoadFromCache();
    if (IsVersionMismatched()) ClearCache();
    SendQueuedLogs();
}

std::string VtErrorLoggerHelper::SubmitApi() {
    return MakerEndpoints::Join(GlobalContext::Environment().webServiceUrl, MakerEndpoints::PLATFORM_SUBMIT_ERROR_LOG);
}

std::string VtErrorLoggerHelper::DeviceText() const {
    // The text starts with a comma because Log appends it directly: "level=3" becomes
    // "level=3,Device ID=..." and so on.
    return ",Device ID=" + ApplicationInfo::Udid() + ",Device Model=" + engine::Application::DeviceModel() +
           ",Operating System=" + engine::Application::OperatingSystem() +
           ",SystemLanguage=" + engine::SystemLanguageName(engine::Application::SystemLanguage()) +
           ",ApkDate=" + buildVersion;
}

OrderedFields VtErrorLoggerHelper::GenerateParameter(const Error& error) const {
    OrderedFields fields;
    fields.Set("appName", GlobalContext::Environment().CurrentPlatform().appName);
    fields.Set("errorDescription", error.description);
    fields.Set("additionalInfo", error.additionalInfo);
    fields.Set("version", buildVersion);
    return fields;
}

bool VtErrorLoggerHelper::RefusedByTheServer(bool success, const std::string& result, const std::string& error) {
    // The maker's server answered with its envelope and did not take the report, or refused the report's
    // content by its status (bad request, too large, unprocessable). A server error, a time-out, a lost
    // connection, a missing endpoint or a reply that is no envelope at all (a portal page) is not.
    if (success) {
        // With exceptions turned off, text that is not JSON gives a discarded value, which is not
        // an object and so does not count as a refusal.
        const auto reply = Json::parse(result, nullptr, false);
        return reply.is_object() && (reply.contains("error") || reply.contains("status"));
    }
    int status = 0;
    // The status is the number in front of the first colon: "413: too large" gives 413, a refusal.
    // Without a colon the range is empty, and with words before it nothing is parsed; either way
    // status stays 0 and the report is kept.
    const auto colon = error.find(':');
    std::from_chars(error.data(), error.data() + (colon == std::string::npos ? 0 : colon), status);
    return status == 400 || status == 413 || status == 422;
}

bool VtErrorLoggerHelper::HasCached(const std::string& description) const {
    for (const auto& e : cachedErrors)
        if (e.description == description) return true;
    return false;
}

void VtErrorLoggerHelper::Log(const std::string& description, const std::string& additionalInfo) {
    if (ChannelClosed()) return;
    // Reports are matched by description alone, so new additional text does not make a known error
    // new. The call still restarts the queue, which gives a report left by a failed post another
    // try.
    if (HasCached(description)) {
        SendQueuedLogs();
        return;
    }
    queuedLogs.push_back(Error{description, additionalInfo + DeviceText()});
    Save();
    SendQueuedLogs();
}

void VtErrorLoggerHelper::SendQueuedLogs() {
    // A description can be queued twice before its first copy is accepted. Once that copy is in
    // cachedErrors, the loop below removes the second one instead of posting it.
    if (isSending || queuedLogs.empty() || ChannelClosed()) return;
    while (!queuedLogs.empty() && HasCached(queuedLogs.front().description)) queuedLogs.pop_front();
    if (queuedLogs.empty()) return;
    isSending = true;
    std::weak_ptr<int> life = life_;
    HttpRequest::Request(SubmitApi(), GenerateParameter(queuedLogs.front()),
                         GlobalContext::Environment().CurrentPlatform(),
                         [this, life](bool ok, const std::string& result, const std::string& error) {
                             if (life.expired()) return;
                             OnLogFinished(ok, result, error);
                         });
}

void VtErrorLoggerHelper::OnLogFinished(bool success, const std::string& result, const std::string& error) {
    // Cleared first, because the SendQueuedLogs calls further down return at once while it is set.
    isSending = false;
    // A reply that is not the "ok" envelope (a refused signature, a server error) did not store the report.
    bool accepted = success && ResultParser::ParseResult(success, result, error).isSuccess;
    if (!accepted) {
        VtDebug::LogError("VtErrorLoggerHelper.OnLogFinished: error=" + error + ",result=" + ResultParser::Excerpt(result));
        // Refused by a server that answered: the same report would be refused again and, first in the
        // queue, hold back every later one. It is dropped (not taken as sent) and the queue goes on.
        if (RefusedByTheServer(success, result, error) && !queuedLogs.empty()) {
            VtDebug::LogError("VtErrorLoggerHelper: the server refused the report \"" +
                              queuedLogs.front().description + "\"; dropped");
            // A dropped report is not added to cachedErrors, so the same description is posted
            // again if the game reports it later.
            queuedLogs.pop_front();
            SendQueuedLogs();
        }
        return;
    }
    if (!queuedLogs.empty()) {
        // Added to the cache before SendQueuedLogs runs, so further copies of this description in
        // the queue are recognized.
        cachedErrors.push_back(queuedLogs.front());
        queuedLogs.pop_front();
    }
    Save();
    SendQueuedLogs();
}

void VtErrorLoggerHelper::LoadFromCache() {
    cachedErrors.clear();
    // The cache, else the copy the write before it kept; a damaged copy is kept aside, with one line.
    const std::string path = Paths::Combine(Paths::DocumentsDirectory(), FILE_NAME);
    engine::SafeFile::ReadStored(
        path, "VtErrorLoggerHelper",
        [this](const std::string& bytes, std::string& why) {
            std::string text = FileHelper::DecodeText(bytes);
            std::string cipherWhy;
            // If decryption fails the text is left as it was and tried as plain JSON, so an
            // unenciphered cache loads too; the cipher's reason is used only if that also fails.
            if (!text.empty())
                if (auto plain = AES::TryDecrypt(text, cipherWhy)) text = *std::move(plain);
            if (text.empty()) {
                why = "file is null";
                return false;
            }
            auto list = Json::parse(text, nullptr, false);
            if (list.is_discarded() || !list.is_array()) {
                why = cipherWhy.empty() ? "cache is not readable" : "cache is not readable: " + cipherWhy;
                return false;
            }
            // Each element is a string that itself holds one report as JSON, as WriteCache stores
            // it. Elements of another shape are skipped and missing fields stay empty, so one bad
            // entry does not cost the rest. Nothing is added before the list is accepted, so a
            // rejected copy leaves no partial entries.
            for (const auto& element : list) {
                if (!element.is_string()) continue;
                auto item = Json::parse(element.get<std::string>(), nullptr, false);
                if (!item.is_object()) continue;
                Error e;
                if (auto it = item.find("description"); it != item.end() && it->is_string())
                    e.description = it->get<std::string>();
                if (auto it = item.find("additionalInfo"); it != item.end() && it->is_string())
                    e.additionalInfo = it->get<std::string>();
                cachedErrors.push_back(std::move(e));
            }
            return true;
        },
        "starting with no queued reports");
}

// The check also records the version, so a second call straight after a mismatch returns false.
bool VtErrorLoggerHelper::IsVersionMismatched() {
    if (engine::Prefs::HasKey(VERSION_KEY) && engine::Prefs::GetString(VERSION_KEY) == buildVersion)
        return false;
    engine::Prefs::SetString(VERSION_KEY, buildVersion);
    engine::Prefs::Save();
    return true;
}

void VtErrorLoggerHelper::ClearCache() {
    FileHelper::DeleteFile(Paths::DocumentsDirectory(), FILE_NAME);
    // The loaded entries must go as well as the file, or the next Save would write them back under
    // the new version.
    cachedErrors.clear();
}

void VtErrorLoggerHelper::WriteCache() const {
    Json list = Json::array();
    // The list is built from cachedErrors when the write runs, so a delayed write includes
    // everything accepted in the meantime.
    for (const auto& e : cachedErrors) list.push_back(e.ToString());
    FileHelper::SaveFile(Paths::DocumentsDirectory(), FILE_NAME,
                         list.dump(-1, ' ', false, Json::error_handler_t::replace), true);
}

void VtErrorLoggerHelper::Save() {
    // Calls made during a save only set one flag. Three calls in a row therefore give two writes:
    // one for the first call, and one a frame later that covers the other two.
    if (isSaving) {
        isSavingQueued = true;
        return;
    }
    auto* root = GlobalContext::Instance();
    if (!root) {
        WriteCache();  // no root to host the task: write now
        return;
    }
    isSaving = true;
    root->StartCoroutine(SaveProcess(
        life_, [this] { WriteCache(); },
        [this] {
            // Both flags are cleared before Save is called again; with isSaving still set, that
            // call would only queue itself and write nothing.
            isSaving = false;
            if (isSavingQueued) {
                isSavingQueued = false;
                Save();
            }
        }));
}

}  // namespace Vantor
