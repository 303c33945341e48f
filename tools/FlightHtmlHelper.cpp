/*
 * Downloads one table page and keeps it as an editable model. A download drops the old model,
 * takes a new ticket from generation and fetches the page in a coroutine on the framework root
 * object; OnPageReceived then builds the new model and Finish reports to the stored callback. The
 * ticket ties an answer to the download that asked for it, so a late answer or failure of a
 * replaced download is ignored. The CSV, submit and lookup calls work on the finished model and
 * refuse to run before it exists.
 */
#include "tools/FlightHtmlHelper.h"

#include <filesystem>

#include "framework/FileHelper.h"
#include "framework/GlobalContext.h"
#include "framework/MakerEndpoints.h"
#include "framework/ResultParser.h"
#include "framework/Paths.h"
#include "framework/VtDebug.h"
#include "platform/engine/Application.h"
#include "platform/engine/MainThread.h"
#include "platform/engine/Routine.h"
#include "platform/engine/WebRequest.h"

namespace Vantor {
namespace {

constexpr const char* NO_MODEL = ": No HTML information, Please invoke the Init method.";

// The search resumes behind the inserted text. This matters here because the new address itself
// ends in "viewData.php": searching from the same place again would find it forever. from must not
// be empty.
void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

bool HasModel(bool has, const char* operation) {
    if (!has) VtDebug::LogError(std::string("FlightHtmlHelper.") + operation + NO_MODEL);
    return has;
}

}  // namespace

// The failure is posted instead of reported in place, so the caller's start call does not run the
// callback itself. If ticket 3 is waiting and a new download raises generation to 4, the failure
// of 3 is dropped and does not reach the callback of 4.
void FlightHtmlHelper::PostFailure(unsigned ticket) {
    engine::MainThread::Post([ticket] {
        if (Exists() && Instance()->generation == ticket) Instance()->Finish(false);
    });
}

std::string FlightHtmlHelper::ViewPageAddress() {
    return MakerEndpoints::Join(GlobalContext::Environment().webServiceUrl, VIEW_PAGE);
}

// An empty setting already fails on the length, and upper-case digits are refused.
bool FlightHtmlHelper::IsValidPassword(std::string_view password) {
    if (password.size() != PASSWORD_LENGTH) return false;
    for (char c : password)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

std::optional<std::string> FlightHtmlHelper::ViewPageUrl(std::string_view table, std::string_view appName,
                                                         std::string_view flight) {
    // The settings are checked before the address is built, and the error lines name the setting
    // but not its value.
    const auto& env = GlobalContext::Environment();
    if (env.webServiceUrl.empty()) {
        VtDebug::LogError("FlightHtmlHelper: the server address setting is empty");
        return std::nullopt;
    }
    if (!IsValidPassword(env.tableEditorPassword)) {
        VtDebug::LogError("FlightHtmlHelper: the tableEditorPassword setting is missing or malformed");
        return std::nullopt;
    }
    return ViewPageAddress() + "?" +
           engine::WebRequest::EncodeForm({{"type", std::string(table)},
                                           {"appName", std::string(appName)},
                                           {"password", env.tableEditorPassword},
                                           {"flight", std::string(flight)}});
}

void FlightHtmlHelper::StartDownload(const std::string& url, FinishCallback callback) {
    // The model goes before any check can fail, so IsDownloaded is false while the page is on its
    // way and stays false after a failure.
    flightHtmlData.reset();
    finishCallback = std::move(callback);
    // Raising the count makes an earlier download still under way stale; its callback has just
    // been replaced and is not called for it.
    unsigned ticket = ++generation;
    // The page address carries the table editor's password.
    if (!engine::WebRequest::IsSecureAddress(url)) {
        VtDebug::LogError("FlightHtmlHelper: " + engine::WebRequest::InsecureAddressError(url));
        PostFailure(ticket);
        return;
    }
    engine::Component* host = GlobalContext::Instance();
    if (!host || !host->GetGameObject().ActiveInHierarchy()) {
        VtDebug::LogError("FlightHtmlHelper: no root object to send requests");
        PostFailure(ticket);
        return;
    }
    // The lambda captures nothing and gets its data as parameters, which are copied into the
    // coroutine. Captures would live in the lambda object, which is gone once this statement ends,
    // while the coroutine is still waiting.
    auto started = host->StartCoroutine([](FlightHtmlHelper* self, std::string address, unsigned ticket) -> engine::Routine {
        auto request = engine::WebRequest::Get(address);
        request->SetTimeout(REQUEST_TIME_OUT);
        request->SetMaxBytes(MAX_PAGE_BYTES);
        request->Send();
        co_await request;
        // A newer download, or a reset world, makes this answer stale.
        if (!Exists() || Instance() != self || ticket != self->generation) co_return;
        std::string result = request->Text();
        if (request->Succeeded()) {
            self->OnPageReceived(result);
        } else {
            std::string error = std::to_string(request->StatusCode()) + ":" + request->Error();
            VtDebug::LogErrorFormat("", "FlightHtmlHelper: error={0},result={1}", error, ResultParser::Excerpt(result));
            self->Finish(false);
        }
    }(this, url, ticket));
    // The root may still refuse the task (being destroyed): the caller hears of it all the same.
    if (started == 0) PostFailure(ticket);
}

void FlightHtmlHelper::StartViewDownload(std::string_view table, std::string_view appName,
                                         std::string_view flight, FinishCallback callback) {
    if (auto url = ViewPageUrl(table, appName, flight)) {
        StartDownload(*url, std::move(callback));
        return;
    }
    // The same steps as in StartDownload, so a refused address also leaves no model and makes an
    // older download stale.
    flightHtmlData.reset();
    finishCallback = std::move(callback);
    unsigned ticket = ++generation;
    PostFailure(ticket);
}

void FlightHtmlHelper::OnPageReceived(const std::string& pageText) {
    originalHtmlText = pageText;
    // The submittable page is opened from disk, where a relative address would not lead to the
    // server.
    ReplaceAll(originalHtmlText, "viewData.php", ViewPageAddress());
    // The file gets the page as received, while the model is parsed from the text with the
    // rewritten addresses.
    FileHelper::SaveFile(Paths::DocumentsDirectory(), ORIGINAL_HTML_FILE, pageText, false);
    flightHtmlData = std::make_unique<FlightHtmlData>();
    flightHtmlData->ParseHtml(originalHtmlText);
    Finish(true);
}

void FlightHtmlHelper::Finish(bool ok) {
    // Calls a copy, because the callback may start another download, which replaces finishCallback
    // while it is running. An empty callback is skipped.
    if (auto callback = finishCallback) callback(ok);
}

std::optional<std::string> FlightHtmlHelper::ResolveDirectory(std::string_view directory) {
    if (directory.empty()) return Paths::DocumentsDirectory();
    std::filesystem::path path{std::string(directory)};
    // On Windows "\x" and "C:x" are not absolute, yet they leave the data folder; the root checks
    // catch them.
    bool refused = path.is_absolute() || path.has_root_name() || path.has_root_directory();
    // Compares whole path parts: "a/../b" is refused, "a..b" is a plain name and passes.
    for (const auto& part : path)
        if (part == "..") refused = true;
    if (refused) {
        VtDebug::LogError("FlightHtmlHelper: refused a folder outside the data folder");
        return std::nullopt;
    }
    return Paths::Combine(Paths::RootDirectory(), directory);
}

bool FlightHtmlHelper::SaveCsv(std::string_view directory, std::string_view filename) {
    if (!HasModel(IsDownloaded(), "SaveCsv")) return false;
    auto folder = ResolveDirectory(directory);
    if (!folder) return false;
    return FileHelper::SaveFile(*folder, filename, flightHtmlData->GetCsvText(), false);
}

bool FlightHtmlHelper::ParseCsv(std::string_view directory, std::string_view filename) {
    if (!HasModel(IsDownloaded(), "ParseCsv")) return false;
    auto folder = ResolveDirectory(directory);
    if (!folder) return false;
    std::optional<std::string> text;
    // A file that cannot be read throws and one that does not exist gives no text; both end in
    // false with the model untouched.
    try {
        text = FileHelper::LoadFile(*folder, filename, false);
    } catch (const FileReadError&) {
        return false;
    }
    if (!text) {
        VtDebug::LogError("FlightHtmlHelper.ParseCsv: no such file " + std::string(filename));
        return false;
    }
    // The result true means that the file was read and handed to the model.
    flightHtmlData->ParseCsv(*text);
    return true;
}

bool FlightHtmlHelper::OpenSubmittableHtml() {
    if (!HasModel(IsDownloaded(), "OpenSubmittableHtml")) return false;
    std::string folder = Paths::DocumentsDirectory();
    if (!FileHelper::SaveFile(folder, SUBMITTABLE_HTML_FILE, flightHtmlData->GetHtmlText(), false)) return false;
    std::string path = Paths::Combine(folder, SUBMITTABLE_HTML_FILE);
    // An absolute path already starts with its root slash.
    while (!path.empty() && path.front() == '/') path.erase(0, 1);
    return engine::Application::OpenURL("file:///" + path);
}

FlightHtmlValueData* FlightHtmlHelper::FindValueData(std::string_view key, std::string_view columnName) {
    // A found value belongs to the model, so do not keep the pointer across a new download or a
    // CSV import.
    if (!HasModel(IsDownloaded(), "FindValueData")) return nullptr;
    return flightHtmlData->FindValueData(key, columnName);
}

}  // namespace Vantor
