/*
 * Runs each download as a coroutine on one persistent component and, for cached downloads, keeps
 * the saved files and the database entries in step. After the address check, a cached request asks
 * CachedCopy first; local copies and network transfers alike then go through Watch, which sends
 * the request and looks for stalls. Watch returns no value, so the routine that awaited it reads
 * the handle and the stalled flag before it touches the result. Instance, database and test
 * overrides share one State object, and the look-ups load the database themselves before reading
 * it.
 */
#include "game/foundation/AssetDownloader.h"

#include <algorithm>
#include <exception>
#include <filesystem>

#include "framework/GlobalContext.h"
#include "game/foundation/FileUtilities.h"
#include "game/foundation/StringExtensions.h"
#include "game/foundation/UltilityExtensions.h"
#include "platform/engine/AssetBundleCache.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Paths.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Reset.h"
#include "platform/engine/SafeFile.h"
#include "platform/engine/Time.h"

namespace {

// Everything that changes at run time sits in this one struct, so a world reset restores it all
// with a single assignment.
struct Statics {
    engine::Ref<AssetDownloader> instance;
    DownloadedAssetDatabase db;
    bool isInitialized = false;
    // The build has no database password: the cache lives in memory only.
    bool memoryOnly = false;
    std::optional<double> stallTimeoutOverride;
    std::optional<AssetDownloader::Limits> limitsOverride;
};

Statics& State() {
    static Statics state;
    // A static initialiser runs once, so the reset is registered once however often State is
    // called. The reset also clears isInitialized, which makes the next Initialize read the file
    // again.
    static bool registered = [] {
        engine::RegisterReset([] { state = Statics(); });
        return true;
    }();
    (void)registered;
    return state;
}

// The wait between two progress checks, made once and shared by every download.
const engine::Seconds waitWhenCheckProgress{AssetDownloader::CHECK_PROGRESS_SECONDS};

std::string Password() {
    return Vantor::GlobalContext::Environment().assetDatabasePassword;
}

// Joins two signed decimals without a separator; either may begin with '-', as StringHash can be
// negative.
std::string HashedName(std::string_view url, std::string_view segment) {
    return std::to_string(AssetDownloader::StringHash(url)) +
           std::to_string(AssetDownloader::StringHash(segment));
}

std::string CleanName(std::string name) {
    name = StringExtensions::Sanitize(name);
    name.erase(std::remove(name.begin(), name.end(), '%'), name.end());
    return name;
}

// Turns down names that would point at the folder itself or its parent, contain a zero byte, or
// overwrite the database. It does not test for '/', because callers pass a single path part.
bool UsableName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.find('\0') == std::string_view::npos &&
           name != AssetDownloader::DB_FILE;
}

}  // namespace

// --- Instance and database ---

AssetDownloader* AssetDownloader::Instance() {
    auto& s = State();
    // The reference is empty on first use and again after a reset, and the host component is then
    // created anew.
    if (!s.instance) {
        auto& object = engine::GameObject::Create(OBJECT_NAME);
        engine::GameObject::DontDestroyOnLoad(object);
        s.instance = &object.AddComponent<AssetDownloader>();
    }
    return s.instance.Get();
}

void AssetDownloader::Initialize() {
    auto& s = State();
    if (s.isInitialized) return;
    // Set before the load is tried, so a missing password or an unreadable file is handled and
    // logged once and not again on every look-up.
    s.isInitialized = true;
    s.db = DownloadedAssetDatabase();
    const std::string password = Password();
    if (password.empty()) {
        s.memoryOnly = true;
        engine::Log::Error(
            "AssetDownloader: the build has no asset-database password; downloads are cached "
            "for this run only");
        return;
    }
    // The loaded database replaces the empty one only after it was read completely. No result
    // leaves the cache empty without an error; an exception is logged and also leaves it empty.
    try {
        if (auto loaded =
                FileUtilities::DeserializeObjectFromFile<DownloadedAssetDatabase>(DB_FILE, password))
            s.db = std::move(*loaded);
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("AssetDownloader: the database cannot be read, starting empty: ") +
                           e.what());
        s.db = DownloadedAssetDatabase();
    }
}

bool AssetDownloader::IsInitialized() {
    return State().isInitialized;
}

const DownloadedAssetDatabase& AssetDownloader::Database() {
    Initialize();
    return State().db;
}

void AssetDownloader::WriteDatabase() {
    auto& s = State();
    if (s.memoryOnly) return;
    // The whole database is written each time, so entries that CachedCopy dropped only in memory
    // leave the file here too.
    FileUtilities::SerializeObjectToFile(s.db, DB_FILE, Password());
}

bool AssetDownloader::IsOwnCopy(const std::string& path) {
    namespace fs = std::filesystem;
    if (path.empty() || path.find('\0') != std::string::npos) return false;
    // The path is normalised as text before its parent is compared, so ".." cannot lead out of the
    // folder unnoticed. With the folder /data, "/data/sub/../a.mid" becomes "/data/a.mid" and is
    // accepted, while "/data/sub/a.mid" and "/data/../a.mid" are refused.
    fs::path p = fs::path(path).lexically_normal();
    if (!p.is_absolute() || !p.has_filename()) return false;
    std::string name = p.filename().string();
    if (!UsableName(name)) return false;
    fs::path folder = fs::path(engine::Paths::PersistentDataPath()).lexically_normal();
    fs::path parent = p.parent_path();
    // A trailing '/' of the folder leaves an empty last part; compare without it.
    if (!folder.has_filename()) folder = folder.parent_path();
    return parent == folder;
}

// --- Naming ---

int32_t AssetDownloader::StringHash(std::string_view text) {
    uint32_t h = 2166136261u;
    // Bytes are read as unsigned, since a negative char would change the upper bits of the hash.
    // The product wraps at 32 bits, and the final cast makes the upper half negative: "a" hashes
    // to 3826002220 and is returned as -468965076.
    for (unsigned char c : text) {
        h ^= c;
        h *= 16777619u;
    }
    return static_cast<int32_t>(h);
}

std::string AssetDownloader::CopyName(std::string_view url, bool hideRealFileName) {
    // The segment keeps its '/' because the hashed form includes it; only the readable name drops
    // it. For "songs/a%20b.mid" the segment is "/a%20b.mid", and removing '%' leaves "a20b.mid".
    // An address ending in '/' leaves an empty name and so gets the hashed one.
    size_t slash = url.rfind('/');
    std::string_view segment = slash == std::string_view::npos ? url : url.substr(slash);
    if (!hideRealFileName) {
        std::string name =
            CleanName(std::string(slash == std::string_view::npos ? segment : segment.substr(1)));
        if (UsableName(name)) return name;
    }
    return CleanName(HashedName(url, segment));
}

std::string AssetDownloader::FileUrl(std::string_view path) { return engine::Paths::FileUrl(path); }

// --- Stall time-out ---

void AssetDownloader::SetStallTimeoutOverride(std::optional<double> seconds) {
    State().stallTimeoutOverride = seconds;
}

double AssetDownloader::StallTimeout(double requested) {
    // An override wins whether it is shorter or longer than the caller's value; without one the
    // caller's value passes through.
    return State().stallTimeoutOverride.value_or(requested);
}

void AssetDownloader::SetLimitsOverride(std::optional<Limits> limits) {
    State().limitsOverride = limits;
}

AssetDownloader::Limits AssetDownloader::EffectiveLimits(Limits requested) {
    return State().limitsOverride.value_or(requested);
}

// --- Downloads ---

void AssetDownloader::Download::Cancel() {
    // Repeated calls, and calls after the download is over, do nothing. Both flags are set before
    // the abort, so code that runs because of it already sees the download as cancelled. A
    // download still waiting to start has no request yet; its routine has to check the flag
    // itself.
    if (cancelled_ || over_) return;
    cancelled_ = true;
    over_ = true;
    if (request_) request_->Abort();
}

AssetDownloader::DownloadHandle AssetDownloader::DownloadAndCacheAsset(const std::string& url, int version,
                                                                       ProgressCallback progress, FailCallback fail,
                                                                       FinishedCallback finished,
                                                                       bool hideRealFileName, float timeout,
                                                                       Limits limits) {
    auto handle = std::make_shared<Download>();
    if (!engine::WebRequest::IsSecureAddress(url)) {
        StartCoroutine(Refuse(handle, url, std::move(fail)));
    } else {
        // The routine takes the address and callbacks by value, because it goes on running after
        // this call has returned and the caller's arguments may be gone.
        StartCoroutine(CachedDownload(handle, url, version, std::move(progress), std::move(fail),
                                      std::move(finished), hideRealFileName, timeout, EffectiveLimits(limits)));
    }
    return handle;
}

AssetDownloader::DownloadHandle AssetDownloader::DownloadAsset(const std::string& url, ProgressCallback progress,
                                                               FailCallback fail, FinishedCallback finished,
                                                               float timeout, Limits limits) {
    auto handle = std::make_shared<Download>();
    if (!engine::WebRequest::IsSecureAddress(url)) {
        StartCoroutine(Refuse(handle, url, std::move(fail)));
    } else {
        StartCoroutine(PlainDownload(handle, url, std::move(progress), std::move(fail), std::move(finished),
                                     timeout, EffectiveLimits(limits)));
    }
    return handle;
}

engine::Routine AssetDownloader::Refuse(DownloadHandle handle, std::string url, FailCallback fail) {
    // The pause lets the caller receive its handle before fail runs, and leaves it a chance to
    // cancel first.
    co_await engine::NextFrame{};
    if (handle->cancelled_) co_return;
    handle->over_ = true;
    const std::string error = engine::WebRequest::InsecureAddressError(url);
    engine::Log::Error("AssetDownloader: " + error);
    if (fail) fail(error);
}

void AssetDownloader::RemoveAsset(const std::string& url) {
    Initialize();
    auto& assets = State().db.assets;
    auto it = assets.find(url);
    if (it == assets.end()) return;
    // A path that is not the cache's own loses its entry, but its file is left alone.
    if (IsOwnCopy(it->second.localPath)) FileUtilities::DeleteFile(it->second.localPath, true);
    assets.erase(it);
    WriteDatabase();
}

std::optional<std::string> AssetDownloader::CachedCopy(const std::string& url, int version) {
    Initialize();
    auto& assets = State().db.assets;
    auto it = assets.find(url);
    if (it == assets.end()) return std::nullopt;
    const DownloadedAssetItem& item = it->second;
    bool own = IsOwnCopy(item.localPath);
    // A stored version 3 answers only a request for 3; asking for 4, or for 2, deletes the copy. A
    // matching version whose file is missing, or whose path is not the cache's own, falls through
    // and loses just its entry.
    if (item.version == version) {
        // The copy itself: a backup left beside a vanished copy is not something a request can read.
        std::error_code ec;
        if (own && std::filesystem::is_regular_file(item.localPath, ec)) return item.localPath;
    } else if (own) {
        FileUtilities::DeleteFile(item.localPath, true);
    }
    // Dropped from memory only: the file follows at the next recorded download.
    assets.erase(it);
    return std::nullopt;
}

bool AssetDownloader::Record(const std::string& url, int version, bool hideRealFileName,
                             const engine::WebRequest& request) {
    // The database is used here without being loaded, relying on the CachedCopy call that began
    // the same cached download.
    auto& assets = State().db.assets;
    std::string name = CopyName(url, hideRealFileName);
    std::string path = FileUtilities::GetWritablePath(name);
    // Paths are compared as exact text, so the writable path must have the same form as the one
    // SaveFile returned when the entry was recorded.
    auto ownedBy = [&](const std::string& p) {
        return std::any_of(assets.begin(), assets.end(),
                           [&](const auto& e) { return e.second.localPath == p; });
    };
    // A real file name may be taken by a file of the data folder that is not a copy: never replace it.
    if (!hideRealFileName && FileUtilities::IsFileExist(path, true) && !ownedBy(path)) {
        size_t slash = url.rfind('/');
        name = CleanName(HashedName(
            url, slash == std::string::npos ? std::string_view(url) : std::string_view(url).substr(slash)));
    }
    const auto& body = request.Body();
    auto written = FileUtilities::SaveFile(
        std::string_view(reinterpret_cast<const char*>(body.data()), body.size()), name, false);
    // A failed write returns before any entry is changed, so the database never gains an entry for
    // a file that was not saved.
    if (!written) return false;
    // Another address whose copy had this name has lost it.
    for (auto it = assets.begin(); it != assets.end();) {
        // Two addresses ending in "/x.mid" share the name "x.mid". Saving the second overwrites
        // the first one's bytes, so the first entry must go, or it would serve the wrong file.
        if (it->first != url && it->second.localPath == *written) {
            it = assets.erase(it);
        } else {
            ++it;
        }
    }
    DownloadedAssetItem item;
    item.url = url;
    item.localPath = *written;
    item.version = version;
    item.dateCreated = engine::DateTime::UtcNow();
    assets.insert_or_assign(url, std::move(item));
    WriteDatabase();
    return true;
}

engine::Routine AssetDownloader::Watch(DownloadHandle handle, std::string source, Limits limits,
                                       ProgressCallback progress, FailCallback fail, double timeout,
                                       std::shared_ptr<bool> stalled) {
    auto request = engine::WebRequest::Get(std::move(source));
    // Both limits are set before Send, so they cover the transfer from its beginning.
    request->SetMaxBytes(limits.maxBytes);
    request->SetTimeout(limits.maxSeconds);
    // Stored before the first suspension, so that Cancel can reach the transfer. When a local copy
    // fails, the second Watch puts the network request in its place.
    handle->request_ = request;
    request->Send();
    double stallStart = engine::Time::RealtimeSinceStartup();
    float lastProgress = 0;
    size_t lastBytes = 0;
    // The transfer starts at the next frame's pump; a local copy is usually complete by then.
    co_await engine::NextFrame{};
    while (!request->IsDone()) {
        float now = request->DownloadProgress();
        if (progress) progress(now);
        size_t bytes = request->DownloadedBytes();
        // Either signal restarts the stall clock: with an unknown length the share may stay at 0
        // while the bytes rise from 1000 to 1400. The highest values seen are kept, so a figure
        // that falls and climbs back does not count as progress.
        if (now > lastProgress || bytes > lastBytes) {
            lastProgress = std::max(lastProgress, now);
            lastBytes = std::max(lastBytes, bytes);
            stallStart = engine::Time::RealtimeSinceStartup();
        }
        // With a time-out of 15 s and the last rise noticed at 20 s, the first check at or after
        // 35 s gives up. The clock is only read at these checks, so the failure can come slightly
        // late.
        if (engine::Time::RealtimeSinceStartup() - stallStart >= timeout) {
            *stalled = true;
            // Marked over before fail runs, so the callback finds a finished handle and a Cancel
            // from inside it does nothing.
            handle->over_ = true;
            request->Abort();
            if (fail) fail(TIMED_OUT_ERROR);
            co_return;
        }
        // A transfer that completes during this wait ends the loop without another progress call,
        // so callers cannot count on a final 1.
        co_await waitWhenCheckProgress;
    }
    co_await engine::NextFrame{};
}

engine::Routine AssetDownloader::CachedDownload(DownloadHandle handle, std::string url, int version,
                                                ProgressCallback progress, FailCallback fail,
                                                FinishedCallback finished, bool hideRealFileName, float timeout,
                                                Limits limits) {
    // Shared with Watch, which sets it on a stall. The handle's over mark cannot stand in for it,
    // since it does not say why the download ended.
    auto stalled = std::make_shared<bool>(false);
    if (auto copy = CachedCopy(url, version)) {
        co_await Watch(handle, FileUrl(*copy), limits, progress, fail, StallTimeout(timeout), stalled);
        // After a cancel nobody is waiting, and after a stall fail has already been called; in
        // both cases the routine stops without a network attempt.
        if (handle->cancelled_ || *stalled) co_return;
        const auto& local = *handle->request_;
        if (local.Succeeded()) {
            handle->over_ = true;
            if (finished) finished(*handle->request_);
            co_return;
        }
        // A copy that cannot be read would fail every later retry: it leaves the cache and the address
        // is fetched again.
        engine::Log::Warning("AssetDownloader: the copy of " + url + " cannot be read (" + local.Error() +
                             "); downloading it again");
        Instance()->RemoveAsset(url);
    }
    co_await Watch(handle, url, limits, progress, fail, StallTimeout(timeout), stalled);
    if (handle->cancelled_ || *stalled) co_return;
    handle->over_ = true;
    // This shared pointer keeps the request alive while the callbacks use it.
    auto request = handle->request_;
    // Failures leave before Record, so the body of an error reply is never saved as the copy.
    if (ReportFailure(*request, fail)) co_return;
    if (finished) {
        // A failed save is only logged, and the caller still gets the bytes. Recording comes
        // before finished, so a callback that looks the address up again can already find the
        // copy.
        if (!Record(url, version, hideRealFileName, *request))
            engine::Log::Error("AssetDownloader: the copy of " + url + " could not be saved");
        finished(*request);
    }
}

engine::Routine AssetDownloader::PlainDownload(DownloadHandle handle, std::string url, ProgressCallback progress,
                                               FailCallback fail, FinishedCallback finished, float timeout,
                                               Limits limits) {
    auto stalled = std::make_shared<bool>(false);
    co_await Watch(handle, url, limits, progress, fail, StallTimeout(timeout), stalled);
    if (handle->cancelled_ || *stalled) co_return;
    handle->over_ = true;
    auto request = handle->request_;
    if (ReportFailure(*request, fail)) co_return;
    if (finished) finished(*request);
}

bool AssetDownloader::ReportFailure(const engine::WebRequest& request, const FailCallback& fail) {
    // Success returns false and calls nothing, which lets the download routines use this as their
    // exit test.
    if (request.Succeeded()) return false;
    UltilityExtensions::Print(Instance(), "Download error: " + request.Error());
    if (fail) fail(request.Error());
    return true;
}

// --- The engine's bundle cache ---

AssetDownloader::DownloadHandle AssetDownloader::DownloadAndCacheAssetBundle(const std::string& url, int version,
                                                                             ProgressCallback progress,
                                                                             FailCallback fail,
                                                                             FinishedCallback finished, float timeout,
                                                                             Limits limits) {
    auto handle = std::make_shared<Download>();
    if (!engine::WebRequest::IsSecureAddress(url)) {
        StartCoroutine(Refuse(handle, url, std::move(fail)));
    } else {
        StartCoroutine(BundleDownload(handle, url, version, std::move(progress), std::move(fail), std::move(finished),
                                      timeout, EffectiveLimits(limits)));
    }
    return handle;
}

void AssetDownloader::DeleteCachedAsset(const std::string& url, int version) {
    // No handle is returned, so the outcome of a deletion shows only in the log.
    StartCoroutine(BundleDelete(url, version));
}

engine::Routine AssetDownloader::WaitForBundleCache() {
    while (!engine::AssetBundleCache::IsReady()) co_await engine::NextFrame{};
}

engine::Routine AssetDownloader::BundleDownload(DownloadHandle handle, std::string url, int version,
                                                ProgressCallback progress, FailCallback fail,
                                                FinishedCallback finished, float timeout, Limits limits) {
    // The source can be chosen only once the cache is ready. A Cancel during this wait had no
    // request to abort, hence the check below. The stall time-out does not cover this wait, as its
    // clock starts in Watch.
    co_await WaitForBundleCache();
    if (handle->cancelled_) co_return;
    const std::string address = engine::AssetBundleCache::EscapeAddress(url);
    // A negative version wraps, so -1 becomes 4294967295. BundleDelete converts version and
    // address in the same way, and the two must stay alike for a deletion to find what was kept
    // here.
    const auto bundleVersion = static_cast<uint32_t>(version);
    const std::string source = engine::AssetBundleCache::Source(address, bundleVersion);
    auto stalled = std::make_shared<bool>(false);
    co_await Watch(handle, source, limits, progress, fail, StallTimeout(timeout), stalled);
    if (handle->cancelled_ || *stalled) co_return;
    handle->over_ = true;
    auto request = handle->request_;
    if (ReportFailure(*request, fail)) co_return;
    // The source equals the address only when the bytes came from the network; a copy the cache
    // already holds is not stored again. Keeping comes before finished, so the callback runs with
    // the bundle already handed to the cache.
    if (source == address) engine::AssetBundleCache::Keep(address, bundleVersion, request->Body());
    if (finished) finished(*request);
}

engine::Routine AssetDownloader::BundleDelete(std::string url, int version) {
    co_await WaitForBundleCache();
    auto removal = engine::AssetBundleCache::DeleteCachedVersion(engine::AssetBundleCache::EscapeAddress(url),
                                                                 static_cast<uint32_t>(version));
    // The result is read only after the removal has finished; before that, Succeeded would not yet
    // describe the outcome.
    co_await removal;
    if (removal->Succeeded()) {
        engine::Log::Info("Deleted : " + url);
    } else {
        engine::Log::Warning("Error in delete file : " + url + "\t Error: " + removal->error);
    }
}
