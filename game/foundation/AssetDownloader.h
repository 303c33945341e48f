#pragma once
// The downloaded-asset cache: fetches files by address (plain GET) and keeps a versioned copy of each in
// the writable data folder; when the cache holds an address at the version asked for, the copy is served
// ("file://" request) instead of the network. Every download is watched for a stall: it gives up after the
// caller's number of seconds without progress, where progress is any rise of the received bytes (so a
// steady download without a known length is never dropped) or of the reported share.
//
// The database (address -> item) lives in the file DB_FILE in the data folder, enciphered with the build's
// asset-database password (settings: assetDatabasePassword); it is loaded by the first cached download and
// written after every recorded download. A build without that password keeps the cache in memory only
// (logged), never in the clear. An unreadable database starts the cache empty.
//
// Copies are only ever served or deleted when they lie directly in the data folder, and never the
// database file itself, whatever a damaged database says; a copy never replaces a file of the data folder
// that the cache does not own.
//
// Every download has limits (Limits): its whole size and its whole duration, beside the stall time-out;
// past either it fails with the transfer's error. Only https addresses, or http to this device, are
// fetched; anything else (plain http elsewhere, file:, relative) fails at the next frame. Each download
// returns a handle: Cancel() aborts the transfer at once and silences its callbacks, for a caller that no
// longer waits. A copy whose main file is gone (even with its backup left) or cannot be read is dropped
// and fetched again.
//
// One component ("AssetDownloader", kept across scene changes) hosts every download task; tasks resume on
// it frame by frame, checking progress every 0.1 s of game time and measuring stalls in real time. Main
// thread only.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "game/foundation/DownloadedAssetDatabase.h"
#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"
#include "platform/engine/WebRequest.h"

class AssetDownloader : public engine::Component {
public:
    static constexpr const char* DB_FILE = "4823754324275785482736";
    static constexpr const char* OBJECT_NAME = "AssetDownloader";
    static constexpr const char* TIMED_OUT_ERROR = "Request timed out";
    // How often a running download is checked (game time).
    static constexpr float CHECK_PROGRESS_SECONDS = 0.1f;

    // The whole size and duration one download may take.
    struct Limits {
        size_t maxBytes;
        double maxSeconds;
    };
    static constexpr Limits DEFAULT_LIMITS{32u * 1024 * 1024, 300.0};
    // A song's MIDI file.
    static constexpr Limits SONG_LIMITS{8u * 1024 * 1024, 120.0};
    // A picture (avatar, promotion).
    static constexpr Limits IMAGE_LIMITS{4u * 1024 * 1024, 30.0};
    static constexpr const char* CANCELLED_ERROR = "Download cancelled";

    // A download in flight. Cancel() aborts its transfer and no callback of it runs afterwards.
    class Download {
    public:
        void Cancel();
        bool IsCancelled() const { return cancelled_; }
        // Done, failed or cancelled.
        bool IsOver() const { return over_; }

    private:
        friend class AssetDownloader;
        std::shared_ptr<engine::WebRequest> request_;
        bool cancelled_ = false;
        bool over_ = false;
    };
    using DownloadHandle = std::shared_ptr<Download>;

    // Progress from 0 to 1; the failure's text; the completed request (bytes, text).
    using ProgressCallback = std::function<void(float)>;
    using FailCallback = std::function<void(const std::string&)>;
    using FinishedCallback = std::function<void(engine::WebRequest&)>;

    // The component, created on first use (no scene is searched).
    static AssetDownloader* Instance();
    // Loads the database once.
    static void Initialize();
    static bool IsInitialized();
    // The database in memory (loading it first).
    static const DownloadedAssetDatabase& Database();

    // A cached download; any callback may be empty. With finished empty nothing is saved or recorded.
    // hideRealFileName names the copy by hashes of the address instead of its last path segment.
    DownloadHandle DownloadAndCacheAsset(const std::string& url, int version, ProgressCallback progress,
                                         FailCallback fail, FinishedCallback finished, bool hideRealFileName,
                                         float timeout, Limits limits = DEFAULT_LIMITS);
    // The same download without the cache.
    DownloadHandle DownloadAsset(const std::string& url, ProgressCallback progress, FailCallback fail,
                                 FinishedCallback finished, float timeout, Limits limits = DEFAULT_LIMITS);
    // Drops an entry and deletes its copy.
    void RemoveAsset(const std::string& url);
    // The same download through the engine's versioned bundle cache (engine::AssetBundleCache), once it
    // is ready: its kept copy when it holds the address at this version, else the network (the copy is then
    // kept). Addresses, limits, stalls, failures, cancelling and finished as DownloadAsset.
    DownloadHandle DownloadAndCacheAssetBundle(const std::string& url, int version, ProgressCallback progress,
                                               FailCallback fail, FinishedCallback finished, float timeout,
                                               Limits limits = DEFAULT_LIMITS);
    // Removes the bundle cache's copy of the address at this version, once the cache is ready; logs
    // "Deleted : <url>", or the warning "Error in delete file : <url>\t Error: <error>".
    void DeleteCachedAsset(const std::string& url, int version);

    // The look-up of a cached download: the path of the copy when the cache holds the address at this
    // version and the copy is there; otherwise none, and an entry found is dropped from memory (an entry
    // of another version also has its copy deleted).
    static std::optional<std::string> CachedCopy(const std::string& url, int version);

    // --- Naming ---
    // The copy's file name by the naming rule: the address's last path segment (without its '/'), or with
    // hideRealFileName the decimal hash of the address followed by the decimal hash of that segment ('/'
    // included); accents stripped, '%' removed. A segment that is no usable file name (empty, ".", "..")
    // falls back to the hashed form.
    static std::string CopyName(std::string_view url, bool hideRealFileName);
    // A 32-bit hash of the text's bytes (FNV-1a), the same on every launch.
    static int32_t StringHash(std::string_view text);
    // "file://" and the path, percent-escaped where an address needs it.
    static std::string FileUrl(std::string_view path);

    // --- Tests ---
    // Replaces every caller's stall time-out (undone by ResetWorld), so tests need not wait 15 s.
    static void SetStallTimeoutOverride(std::optional<double> seconds);
    static double StallTimeout(double requested);
    // Replaces every download's limits (undone by ResetWorld).
    static void SetLimitsOverride(std::optional<Limits> limits);
    static Limits EffectiveLimits(Limits requested);

private:
    static engine::Routine CachedDownload(DownloadHandle handle, std::string url, int version,
                                          ProgressCallback progress, FailCallback fail, FinishedCallback finished,
                                          bool hideRealFileName, float timeout, Limits limits);
    static engine::Routine PlainDownload(DownloadHandle handle, std::string url, ProgressCallback progress,
                                         FailCallback fail, FinishedCallback finished, float timeout,
                                         Limits limits);
    static engine::Routine BundleDownload(DownloadHandle handle, std::string url, int version,
                                          ProgressCallback progress, FailCallback fail, FinishedCallback finished,
                                          float timeout, Limits limits);
    static engine::Routine BundleDelete(std::string url, int version);
    static engine::Routine WaitForBundleCache();
    // A finished transfer that failed: logged (debug print) and handed to fail; true then.
    static bool ReportFailure(const engine::WebRequest& request, const FailCallback& fail);
    // A refused address: fail at the next frame (unless cancelled); nothing is sent.
    static engine::Routine Refuse(DownloadHandle handle, std::string url, FailCallback fail);
    // Sends the source with the limits and waits until it is done (then one more frame), stalled (then
    // fail is called, the request aborted and stalled set) or cancelled.
    static engine::Routine Watch(DownloadHandle handle, std::string source, Limits limits,
                                 ProgressCallback progress, FailCallback fail, double timeout,
                                 std::shared_ptr<bool> stalled);
    // Saves the bytes as the address's copy and records it; false when the copy could not be written.
    static bool Record(const std::string& url, int version, bool hideRealFileName,
                       const engine::WebRequest& request);
    static void WriteDatabase();
    // Whether a path from the database is a copy this cache may serve or delete.
    static bool IsOwnCopy(const std::string& path);
};
