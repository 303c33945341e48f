/*
 * Drives the asset downloader against a local HTTP server and checks what reaches the callbacks,
 * the disk, the enciphered database and the log. A test starts a download whose callbacks write
 * into a shared Outcome, then runs frames in step with real time until an answer has come, because
 * downloads move on only while frames run. The server's request count and its numbered song
 * replies tell a network fetch from a served copy. Restart clears the engine's world but leaves
 * the data folder, which shows what was really stored. The bundle tests at the end reuse the same
 * fixture for the separate, per-version bundle cache.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "framework/EnvironmentVariables.h"
#include "framework/GlobalContext.h"
#include "game/foundation/AssetDownloader.h"
#include "game/foundation/FileUtilities.h"
#include "platform/engine/AssetBundleCache.h"
#include "platform/engine/Paths.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Reset.h"
#include "platform/engine/SafeFile.h"
#include "platform/engine/WebRequest.h"
#include "tests/support/HttpServer.h"
#include "tests/support/WorldFixture.h"

namespace {

namespace fs = std::filesystem;
using testsupport::Reply;

// Shared by SetUp, Restart and the test that writes a database by hand. All must agree, or a
// database stored earlier could not be deciphered later.
constexpr const char* PASSWORD = "abc1234";

// What one download reported.
struct Outcome {
    // The callbacks hold the Outcome through a shared_ptr, so one that comes after a test has
    // stopped waiting still has somewhere to write and can be noticed.
    std::vector<float> progress;
    std::vector<std::string> failures;
    // A count rather than a flag, so that a second answer to the same download shows up.
    int finished = 0;
    std::string bytes;
    std::string source;  // the address the completed request fetched
    // Progress alone does not end a download; either a result or a failure does.
    bool Done() const { return finished > 0 || !failures.empty(); }
};

class AssetDownloaderTest : public testsupport::WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        // The password has to be in place before a test first touches the database.
        InstallSettings(PASSWORD);
        // Each answer of /song.mid is numbered, so a test can tell a fresh download from a copy.
        auto served = served_;
        // The handler owns a share of the counter instead of reaching through the fixture, and the
        // counter is atomic because requests may be answered on another thread. The increment
        // comes first, so the first reply ends in 1.
        server_.Get("/songs/song.mid", [served](const testsupport::ReceivedRequest&) {
            return Reply::Ok("MThd-song-" + std::to_string(++*served), "audio/midi");
        });
    }

    void InstallSettings(const std::string& password) {
        auto env = std::make_shared<Vantor::EnvironmentVariables>();
        env->assetDatabasePassword = password;
        Vantor::GlobalContext::SetEnvironment(env);
    }
    // The app stops and starts again on the same data folder.
    void Restart() {
        // The reset comes first; the data folder and the password are then set again, so that the
        // new run finds the old files and can read them.
        engine::ResetWorld();
        engine::Paths::SetPersistentDataPath(DataDir());
        InstallSettings(PASSWORD);
    }

    // Starts the download and returns at once; the Outcome fills in while later frames run.
    // Without withFinished the downloader is handed an empty callback, which is a case of its own.
    // The hide flag selects a hashed name for the copy instead of the address's last segment.
    std::shared_ptr<Outcome> Fetch(const std::string& url, int version, bool withFinished = true,
                                   bool hide = true) {
        auto out = std::make_shared<Outcome>();
        AssetDownloader::FinishedCallback finished;
        if (withFinished) {
            finished = [out](engine::WebRequest& r) {
                ++out->finished;
                out->bytes = r.Text();
                out->source = r.Url();
            };
        }
        AssetDownloader::Instance()->DownloadAndCacheAsset(
            url, version, [out](float p) { out->progress.push_back(p); },
            [out](const std::string& e) { out->failures.push_back(e); }, finished, hide, 15);
        return out;
    }
    std::shared_ptr<Outcome> FetchAndWait(const std::string& url, int version, bool hide = true) {
        auto out = Fetch(url, version, true, hide);
        // EXPECT rather than ASSERT, since ASSERT needs a function returning void. After a
        // time-out the caller gets an unfinished Outcome, so its own checks fail as well.
        EXPECT_TRUE(RunRealtime([&] { return out->Done(); }));
        return out;
    }

    // Frames whose step is the real time that passed, so the engine's real time keeps pace with the
    // loopback transfers.
    bool RunRealtime(const std::function<bool()>& done, double seconds = 10) {
        // The condition is tested before the first frame, so one that already holds runs no
        // frames. Callers that pass a condition which is always false use this as a plain wait and
        // ignore the result.
        auto start = std::chrono::steady_clock::now();
        auto last = start;
        while (!done()) {
            // Gives the server and the transfer time to work between frames instead of spinning.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            auto now = std::chrono::steady_clock::now();
            if (now - start > std::chrono::duration<double>(seconds)) return false;
            // The step is the measured time since the last frame, so a time-out of 0.3 s in the
            // engine takes about 0.3 s here too.
            RunFrames(1, std::chrono::duration<double>(now - last).count());
            last = now;
        }
        return true;
    }

    std::string Url(const std::string& path = "/songs/song.mid") const { return server_.Url(path); }
    std::string CopyPath(const std::string& url) const {
        // Built from the hashed name, so it matches downloads made with hide set and not those
        // kept under their real names.
        return DataDir() + "/" + AssetDownloader::CopyName(url, true);
    }
    // A file that can't be opened reads as an empty string, so a comparison with expected content
    // fails rather than throws.
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::string DbPath() const { return DataDir() + "/" + AssetDownloader::DB_FILE; }
    // Gives null when the address has no entry. The pointer leads into the live map, so it must
    // not be kept across a Restart or a removal; copy the item for that.
    const DownloadedAssetItem* Entry(const std::string& url) {
        const auto& assets = AssetDownloader::Database().assets;
        auto it = assets.find(url);
        return it == assets.end() ? nullptr : &it->second;
    }

    testsupport::HttpServer server_;
    std::shared_ptr<std::atomic<int>> served_ = std::make_shared<std::atomic<int>>(0);
};

}  // namespace

TEST_F(AssetDownloaderTest, ADownloadIsSavedRecordedAndServedFromItsCopyAfterARestart) {
    const std::string url = Url();
    auto first = FetchAndWait(url, 3);
    ASSERT_EQ(first->finished, 1);
    EXPECT_TRUE(first->failures.empty());
    EXPECT_EQ(first->bytes, "MThd-song-1");
    for (float p : first->progress) EXPECT_TRUE(p >= 0 && p <= 1) << p;

    const DownloadedAssetItem* item = Entry(url);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->url, url);
    EXPECT_EQ(item->version, 3);
    // The entry must name the very file CopyPath works out, since other tests use that path to
    // delete or move the copy.
    EXPECT_EQ(item->localPath, CopyPath(url));
    EXPECT_EQ(Read(item->localPath), "MThd-song-1");
    // The database file is enciphered: neither the address nor JSON in the clear.
    std::string db = Read(DbPath());
    ASSERT_FALSE(db.empty());
    EXPECT_EQ(db.find("song.mid"), std::string::npos);
    EXPECT_EQ(db.find('{'), std::string::npos);

    Restart();
    auto again = FetchAndWait(url, 3);
    ASSERT_EQ(again->finished, 1);
    EXPECT_EQ(again->bytes, "MThd-song-1");
    // rfind with position 0 is a test for a prefix: the second answer came from a local file
    // address.
    EXPECT_EQ(again->source.rfind("file://", 0), 0u) << again->source;
    EXPECT_TRUE(again->progress.empty());  // the local request was complete at the first check
    // Still one request in all, so the second run did not contact the server.
    EXPECT_EQ(server_.RequestCount(), 1u);
}

TEST_F(AssetDownloaderTest, TheDatabaseKeepsEveryFieldAcrossARestart) {
    const std::string url = Url();
    FetchAndWait(url, 5);
    // A copy by value, because the restart discards the map that Entry points into.
    DownloadedAssetItem before = *Entry(url);
    EXPECT_GT(before.dateCreated, engine::DateTime::UnixEpoch());
    Restart();
    const DownloadedAssetItem* after = Entry(url);
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->url, before.url);
    EXPECT_EQ(after->localPath, before.localPath);
    EXPECT_EQ(after->version, 5);
    EXPECT_EQ(after->dateCreated, before.dateCreated);
    // The kind is checked apart from the time, as it has to be restored too for the date to be
    // read as UTC.
    EXPECT_EQ(after->dateCreated.Kind(), engine::DateTimeKind::Utc);
}

TEST_F(AssetDownloaderTest, AnotherVersionHigherOrLowerIsDownloadedAgain) {
    const std::string url = Url();
    FetchAndWait(url, 3);
    // Goes up from 3 to 4 and then down to 1. The recorded version must be equal for the copy to
    // be served; a newer copy does not satisfy a request for an older version.
    const std::pair<int, const char*> steps[] = {{4, "MThd-song-2"}, {1, "MThd-song-3"}};
    for (auto [version, bytes] : steps) {
        auto out = FetchAndWait(url, version);
        EXPECT_EQ(out->bytes, bytes);
        // The source is the server's address here, not a local file.
        EXPECT_EQ(out->source, url);
        EXPECT_EQ(Entry(url)->version, version);
        EXPECT_EQ(Read(Entry(url)->localPath), bytes);
    }
    EXPECT_EQ(server_.RequestCount(), 3u);
    // The recorded version survives a restart and is served from its copy.
    Restart();
    EXPECT_EQ(FetchAndWait(url, 1)->bytes, "MThd-song-3");
    EXPECT_EQ(server_.RequestCount(), 3u);
}

TEST_F(AssetDownloaderTest, AVanishedCopyIsDownloadedAgain) {
    const std::string url = Url();
    FetchAndWait(url, 1);
    // Only the file goes; the entry stays with the right version. An entry alone must therefore
    // not count as a hit.
    FileUtilities::DeleteFile(CopyPath(url), true);
    auto out = FetchAndWait(url, 1);
    EXPECT_EQ(out->bytes, "MThd-song-2");
    EXPECT_EQ(Read(CopyPath(url)), "MThd-song-2");
}

TEST_F(AssetDownloaderTest, WithoutAFinishedCallbackNothingIsSavedOrRecorded) {
    const std::string url = Url();
    auto out = Fetch(url, 1, false);
    ASSERT_TRUE(RunRealtime([&] {
        // Both conditions are needed. The request is counted while the download may still be
        // running, and with no finished callback the Outcome can't tell when it is over.
        return server_.RequestCount() == 1 && AssetDownloader::Instance()->RunningCoroutines() == 0;
    }));
    EXPECT_TRUE(out->failures.empty());
    EXPECT_EQ(Entry(url), nullptr);
    EXPECT_FALSE(fs::exists(CopyPath(url)));
    EXPECT_FALSE(fs::exists(DbPath()));
}

TEST_F(AssetDownloaderTest, AnHttpErrorFailsWithTheStatusLineAndRecordsNothing) {
    // No handler is registered for this path, so the server answers 404.
    const std::string url = Url("/missing.mid");
    auto out = FetchAndWait(url, 1);
    ASSERT_EQ(out->failures.size(), 1u);
    EXPECT_EQ(out->failures[0], "HTTP/1.1 404 Not Found");
    EXPECT_EQ(out->finished, 0);
    EXPECT_EQ(Entry(url), nullptr);
    EXPECT_TRUE(LogLines().Contains("Download error: HTTP/1.1 404 Not Found"));
}

TEST_F(AssetDownloaderTest, AStalledDownloadGivesUpAfterItsTimeOut) {
    // Shortens the wait, so the stall is noticed in a fraction of a second of real time.
    AssetDownloader::SetStallTimeoutOverride(0.3);
    server_.Get("/stall.mid", Reply::Ok(std::string(64 * 1024, 'x')).StallAfter(1000, 5));
    const std::string url = Url("/stall.mid");
    auto started = std::chrono::steady_clock::now();
    auto out = FetchAndWait(url, 1);
    double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    EXPECT_EQ(out->failures, (std::vector<std::string>{"Request timed out"}));
    EXPECT_EQ(out->finished, 0);
    // A generous bound: ten times the limit, so that a slow machine passes while a download that
    // ignored the limit would not.
    EXPECT_LT(took, 3.0);
    EXPECT_EQ(Entry(url), nullptr);
    EXPECT_FALSE(fs::exists(CopyPath(url)));
    // Nothing more comes of it.
    RunRealtime([] { return false; }, 0.3);
    EXPECT_EQ(out->failures.size(), 1u);
    EXPECT_EQ(out->finished, 0);
}

TEST_F(AssetDownloaderTest, ASteadyDownloadOfUnknownLengthOutlastsTheTimeOut) {
    // The limit is on the gap between pieces and not on the whole transfer: about 0.8 s in all is
    // well over 0.3 s, but each gap is only 0.05 s.
    AssetDownloader::SetStallTimeoutOverride(0.3);
    const std::string body(8 * 1024, 'm');
    // 16 pieces, 0.05 s apart: about 0.8 s in all, with no length announced.
    server_.Get("/slow.mid", Reply::Ok(body).Drip(512, 0.05).Chunked());
    auto out = FetchAndWait(Url("/slow.mid"), 1);
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(out->failures.empty()) << out->failures.front();
    EXPECT_EQ(out->bytes, body);
}

TEST_F(AssetDownloaderTest, ADamagedDatabaseStartsTheCacheEmpty) {
    // The temporary stream closes at the end of this statement, so the bytes are on disk before
    // the next line loads the database.
    std::ofstream(DbPath(), std::ios::binary) << "not a database";
    EXPECT_TRUE(AssetDownloader::Database().assets.empty());
    auto out = FetchAndWait(Url(), 1);
    EXPECT_EQ(out->finished, 1);
    Restart();
    // The download replaced the damaged file with one that can be read back, so the new entry
    // survives.
    EXPECT_EQ(AssetDownloader::Database().assets.size(), 1u);
}

TEST_F(AssetDownloaderTest, ABuildWithoutAPasswordCachesForTheRunOnly) {
    // Replaces the password from SetUp before the first download, so the database is opened
    // without one.
    InstallSettings("");
    const std::string url = Url();
    FetchAndWait(url, 1);
    // The entry lives in memory only, while the copy itself is still written to disk.
    EXPECT_FALSE(fs::exists(DbPath()));
    EXPECT_TRUE(LogLines().Contains("no asset-database password", engine::LogLevel::Error));
    FetchAndWait(url, 1);
    EXPECT_EQ(server_.RequestCount(), 1u);  // served from the copy within the run
}

TEST_F(AssetDownloaderTest, EntriesThatPointOutsideTheDataFolderAreNeitherServedNorDeleted) {
    const std::string outsideDir = engine::Paths::MakeTempFolder("keyrun-outside");
    const std::string outside = outsideDir + "/keep.txt";
    std::ofstream(outside) << "precious";
    const std::string a = Url(), b = Url("/songs/other.mid");
    server_.Get("/songs/other.mid", Reply::Ok("other"));
    DownloadedAssetDatabase db;
    // Both entries are well formed but point at files the cache must leave alone: one outside the
    // data folder, the other inside it but the database file itself.
    db.assets[a] = DownloadedAssetItem{a, outside, 1, engine::DateTime::UtcNow()};
    db.assets[b] = DownloadedAssetItem{b, DbPath(), 1, engine::DateTime::UtcNow()};
    // Written before this test first uses the downloader, which therefore loads these entries as
    // if an earlier run had left them.
    ASSERT_TRUE(FileUtilities::SerializeObjectToFile(db, AssetDownloader::DB_FILE, PASSWORD));

    auto other = FetchAndWait(b, 1);  // same version, but its "copy" is the database itself
    EXPECT_EQ(other->bytes, "other");
    auto song = FetchAndWait(a, 2);  // another version: the old "copy" would be deleted
    // Still the first numbered song, because the other address has its own fixed reply and does
    // not advance the counter.
    EXPECT_EQ(song->bytes, "MThd-song-1");
    EXPECT_EQ(Read(outside), "precious");
    Restart();
    EXPECT_EQ(AssetDownloader::Database().assets.size(), 2u);  // the database file is intact
    // This folder lies apart from the fixture's data folder, so the test removes it itself.
    fs::remove_all(outsideDir);
}

TEST_F(AssetDownloaderTest, ARealFileNameNeverReplacesAFileTheCacheDoesNotOwn) {
    // Puts a real preferences file on disk first, so there is something for the download to
    // collide with.
    engine::Prefs::SetInt("kept", 7);
    ASSERT_TRUE(engine::Prefs::Save());
    const std::string before = Read(engine::Prefs::FilePath());
    server_.Get("/prefs.json", Reply::Ok("downloaded"));
    const std::string url = Url("/prefs.json");
    // With hide off, the name comes from the last segment of the address. The download must still
    // succeed, but under another local path.
    auto out = FetchAndWait(url, 1, false);
    EXPECT_EQ(out->finished, 1);
    EXPECT_EQ(Read(engine::Prefs::FilePath()), before);
    ASSERT_NE(Entry(url), nullptr);
    EXPECT_NE(Entry(url)->localPath, engine::Prefs::FilePath());
    EXPECT_EQ(Read(Entry(url)->localPath), "downloaded");

    // A name the cache owns is reused.
    server_.Get("/a/song.mid", Reply::Ok("one"));
    const std::string plain = Url("/a/song.mid");
    FetchAndWait(plain, 1, false);
    EXPECT_EQ(Entry(plain)->localPath, DataDir() + "/song.mid");
    FetchAndWait(plain, 2, false);
    // The name is taken at this point, but by the copy of this same address, so version 2 goes to
    // the same path and no second file name is needed.
    EXPECT_EQ(Entry(plain)->localPath, DataDir() + "/song.mid");
}

TEST_F(AssetDownloaderTest, TheUncachedDownloadRecordsNothing) {
    auto out = std::make_shared<Outcome>();
    // Passes no progress callback, so this also covers a download whose caller does not want
    // progress.
    AssetDownloader::Instance()->DownloadAsset(
        Url(), nullptr, [out](const std::string& e) { out->failures.push_back(e); },
        [out](engine::WebRequest& r) {
            ++out->finished;
            out->bytes = r.Text();
        },
        15);
    ASSERT_TRUE(RunRealtime([&] { return out->Done(); }));
    EXPECT_EQ(out->bytes, "MThd-song-1");
    EXPECT_TRUE(AssetDownloader::Database().assets.empty());
    EXPECT_FALSE(fs::exists(DbPath()));
}

TEST_F(AssetDownloaderTest, RemoveAssetDropsTheEntryAndItsCopy) {
    const std::string url = Url();
    FetchAndWait(url, 1);
    AssetDownloader::Instance()->RemoveAsset(url);
    EXPECT_EQ(Entry(url), nullptr);
    EXPECT_FALSE(fs::exists(CopyPath(url)));
    Restart();
    // Looked up again after a restart: the removal has to be stored in the database file, not just
    // made in memory.
    EXPECT_EQ(Entry(url), nullptr);
}

TEST(AssetDownloaderNameTest, CopiesAreNamedByTheLastSegmentOrByHashes) {
    const std::string url = "http://cdn.example/songs/B\xC3\xA0i%20h\xC3\xA1t.mid";
    // Accented letters lose their marks and the percent sign is dropped while its digits stay, so
    // the encoded space becomes the 20 in the middle of the name.
    EXPECT_EQ(AssetDownloader::CopyName(url, false), "Bai20hat.mid");
    const std::string hidden = AssetDownloader::CopyName(url, true);
    // The hidden name is the hash of the whole address followed by the hash of the last segment
    // with its slash. The hashes are signed, which is why a minus sign may appear among the
    // digits.
    EXPECT_EQ(hidden, std::to_string(AssetDownloader::StringHash(url)) +
                          std::to_string(AssetDownloader::StringHash("/B\xC3\xA0i%20h\xC3\xA1t.mid")));
    EXPECT_EQ(hidden.find_first_not_of("-0123456789"), std::string::npos) << hidden;
    EXPECT_NE(AssetDownloader::CopyName("http://cdn.example/songs/other.mid", true), hidden);
    // Deterministic: fixed values, the same on every launch.
    EXPECT_EQ(AssetDownloader::StringHash(""), static_cast<int32_t>(2166136261u));
    // This is the 32-bit FNV-1a hash read as a signed number, here -468965076. Copies are found
    // again by name on later launches, so a changed hash would make the existing ones unreachable.
    EXPECT_EQ(AssetDownloader::StringHash("a"), static_cast<int32_t>(0xe40c292cu));

    // Segments that are no usable file name fall back to the hashed form.
    for (const char* odd : {"http://cdn.example/", "http://cdn.example/..", "http://cdn.example/.",
                            "http://cdn.example/4823754324275785482736"}) {
        // A long run of digits is refused as well, though a file system would accept it: it has
        // the same shape as a hashed name.
        std::string name = AssetDownloader::CopyName(odd, false);
        EXPECT_EQ(name, AssetDownloader::CopyName(odd, true)) << odd;
    }
    // An address without '/' is its own segment.
    EXPECT_EQ(AssetDownloader::CopyName("song.mid", false), "song.mid");
}

TEST(AssetDownloaderNameTest, LocalAddressesEscapeWhatAnAddressCannotHold) {
    // Slashes stay as separators. The percent sign must be escaped too, or a reader of the address
    // would take it as the start of an escape.
    EXPECT_EQ(AssetDownloader::FileUrl("/data/my songs/a%b.mid"), "file:///data/my%20songs/a%25b.mid");
}

TEST_F(AssetDownloaderTest, ACopyInAFolderWhosePathNeedsEscapingIsServed) {
    const std::string folder = DataDir() + "/my songs 100%";
    fs::create_directories(folder);
    // Moved before the first download, so both the database and the copy land in the oddly named
    // folder.
    engine::Paths::SetPersistentDataPath(folder);
    const std::string url = Url();
    FetchAndWait(url, 1);
    // The copy is read through a file address, so this works only if the space and the percent
    // sign survive escaping and decoding.
    auto again = FetchAndWait(url, 1);
    EXPECT_EQ(again->bytes, "MThd-song-1");
    EXPECT_EQ(again->source.rfind("file://", 0), 0u);
    EXPECT_EQ(server_.RequestCount(), 1u);
}

TEST_F(AssetDownloaderTest, EveryDownloadStopsAtItsSizeAndWholeDurationLimits) {
    AssetDownloader::SetStallTimeoutOverride(30);  // only the limits end these
    // Sent in chunks with no length announced, so the size limit can act only on the bytes as they
    // arrive. The whole would take 256 pieces of 16 KiB.
    server_.Get("/endless.mid", Reply::Ok(std::string(4 * 1024 * 1024, 'e')).Drip(16 * 1024, 0.001).Chunked());
    // Here the length is known from the headers: 262144 bytes against a limit of 65536.
    server_.Get("/announced.mid", Reply::Ok(std::string(256 * 1024, 'a')));
    // A byte every 0.1 s: never stalls, never ends in time.
    server_.Get("/trickle.mid", Reply::Ok(std::string(100, 't')).Drip(1, 0.1));
    struct Case {
        const char* path;
        AssetDownloader::Limits limits;
        const char* error;
    };
    // Each case trips one limit: the first two have 30 s and pass the size limit early, while the
    // last stays at 100 bytes and runs out of time.
    const Case cases[] = {
        {"/endless.mid", {64 * 1024, 30}, "The reply is larger than 65536 bytes"},
        {"/announced.mid", {64 * 1024, 30}, "The reply is larger than 65536 bytes"},
        {"/trickle.mid", {64 * 1024, 0.6}, "timed out"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        auto out = std::make_shared<Outcome>();
        auto started = std::chrono::steady_clock::now();
        AssetDownloader::Instance()->DownloadAndCacheAsset(
            Url(c.path), 1, nullptr, [out](const std::string& e) { out->failures.push_back(e); },
            [out](engine::WebRequest&) { ++out->finished; }, true, 15, c.limits);
        ASSERT_TRUE(RunRealtime([&] { return out->Done(); }));
        double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        ASSERT_EQ(out->failures.size(), 1u);
        EXPECT_NE(out->failures[0].find(c.error), std::string::npos) << out->failures[0];
        EXPECT_EQ(out->finished, 0);
        // Well under the 30 s of the stall limit and of the first two duration limits, so those
        // can't be what ended the download.
        EXPECT_LT(took, 5.0);
        EXPECT_EQ(Entry(Url(c.path)), nullptr);
        // The transfer itself must be closed as well, not just reported as failed.
        EXPECT_EQ(engine::WebRequest::ActiveCount(), 0u);
    }
}

TEST_F(AssetDownloaderTest, ACancelledDownloadAbortsItsTransferAndNeverAnswers) {
    // 256 pieces 0.02 s apart take about 5 s, which leaves ample time to cancel in the middle.
    server_.Get("/slow.mid", Reply::Ok(std::string(64 * 1024, 's')).Drip(256, 0.02));
    for (bool cached : {true, false}) {
        SCOPED_TRACE(cached ? "cached" : "plain");
        auto out = std::make_shared<Outcome>();
        auto progress = [out](float p) { out->progress.push_back(p); };
        auto fail = [out](const std::string& e) { out->failures.push_back(e); };
        auto finished = [out](engine::WebRequest&) { ++out->finished; };
        auto download = cached ? AssetDownloader::Instance()->DownloadAndCacheAsset(Url("/slow.mid"), 1, progress,
                                                                                    fail, finished, true, 15)
                               : AssetDownloader::Instance()->DownloadAsset(Url("/slow.mid"), progress, fail,
                                                                            finished, 15);
        // Waits for both signs of a transfer under way, so the cancel does not hit a download that
        // has yet to start.
        ASSERT_TRUE(RunRealtime([&] { return !out->progress.empty() && engine::WebRequest::ActiveCount() == 1; }));
        download->Cancel();
        EXPECT_TRUE(download->IsCancelled());
        // Checked with no frame run in between: Cancel has to abort the transfer before it
        // returns.
        EXPECT_EQ(engine::WebRequest::ActiveCount(), 0u) << "the transfer goes on for nobody";
        const size_t progressCalls = out->progress.size();
        // Runs on for a while, since a callback already queued would show up only in later frames.
        RunRealtime([] { return false; }, 0.3);
        EXPECT_EQ(out->progress.size(), progressCalls);
        EXPECT_TRUE(out->failures.empty());
        EXPECT_EQ(out->finished, 0);
        EXPECT_EQ(AssetDownloader::Instance()->RunningCoroutines(), 0u);
        EXPECT_EQ(Entry(Url("/slow.mid")), nullptr);
    }
}

TEST_F(AssetDownloaderTest, OnlyHttpsOrThisDeviceIsFetched) {
    const std::string local = DataDir() + "/local.mid";
    std::ofstream(local) << "MThd-local";
    // Plain http to another host, a local file, a relative path and no address at all. The test
    // server shows the other side: plain http to this device is accepted.
    const std::string refused[] = {"http://songs.example.com/song.mid", "file://" + local, "songs/song.mid", ""};
    for (const auto& url : refused) {
        SCOPED_TRACE(url);
        // Each round logs the same text, so lines from the round before would otherwise satisfy
        // the check.
        LogLines().Clear();
        auto out = Fetch(url, 1);
        // The refusal arrives in a later frame like any other failure, so callers needn't cope
        // with a callback before the call has returned.
        EXPECT_TRUE(out->failures.empty()) << "never inside the call";
        ASSERT_TRUE(RunRealtime([&] { return out->Done(); }));
        ASSERT_EQ(out->failures.size(), 1u);
        EXPECT_EQ(out->failures[0].rfind("Refused to send to ", 0), 0u) << out->failures[0];
        EXPECT_EQ(out->finished, 0);
        EXPECT_TRUE(LogLines().Contains("AssetDownloader: Refused to send to ", engine::LogLevel::Error));
    }
    EXPECT_EQ(server_.RequestCount(), 0u);
}

TEST_F(AssetDownloaderTest, ACopyGoneWhileItsBackupRemainsIsDownloadedAgain) {
    const std::string url = Url();
    FetchAndWait(url, 1);
    const std::string copy = CopyPath(url);
    // Leaves the state of a replacement cut off halfway: the backup exists and the copy does not.
    // The entry in the database still matches the version.
    fs::rename(copy, engine::SafeFile::BackupPath(copy));
    // Since this check succeeds on the backup alone, the downloader can't rely on it to decide
    // that the copy can be served.
    ASSERT_TRUE(engine::SafeFile::Exists(copy)) << "the file layer still sees the backup";
    auto out = FetchAndWait(url, 1);
    EXPECT_TRUE(out->failures.empty()) << out->failures.front();
    EXPECT_EQ(out->bytes, "MThd-song-2");
    EXPECT_EQ(Read(copy), "MThd-song-2");
    // And from now on served from the copy again.
    EXPECT_EQ(FetchAndWait(url, 1)->bytes, "MThd-song-2");
    // Three fetches but two answers from the server, so the last one came from the copy.
    EXPECT_EQ(*served_, 2);
}

// --- The engine's bundle cache ---

class AssetBundleTest : public AssetDownloaderTest {
protected:
    // The counterpart of Fetch for the bundle cache: it returns at once with the same kind of
    // Outcome, so both sets of tests wait and check alike.
    std::shared_ptr<Outcome> Bundle(const std::string& url, int version) {
        auto out = std::make_shared<Outcome>();
        AssetDownloader::Instance()->DownloadAndCacheAssetBundle(
            url, version, [out](float p) { out->progress.push_back(p); },
            [out](const std::string& e) { out->failures.push_back(e); },
            [out](engine::WebRequest& r) {
                ++out->finished;
                out->bytes = r.Text();
                out->source = r.Url();
            },
            15);
        return out;
    }
    std::shared_ptr<Outcome> BundleAndWait(const std::string& url, int version) {
        auto out = Bundle(url, version);
        EXPECT_TRUE(RunRealtime([&] { return out->Done(); }));
        return out;
    }
};

TEST_F(AssetBundleTest, ABundleIsKeptPerVersionAndServedFromItsCopy) {
    const std::string url = Url();
    auto first = BundleAndWait(url, 2);
    EXPECT_EQ(first->bytes, "MThd-song-1");
    EXPECT_TRUE(engine::AssetBundleCache::IsVersionCached(url, 2));
    // The same version again: the kept copy, not the network.
    auto again = BundleAndWait(url, 2);
    EXPECT_EQ(again->bytes, "MThd-song-1");
    EXPECT_EQ(again->source.rfind("file://", 0), 0u);
    EXPECT_EQ(server_.RequestCount(), 1u);
    // Another version: downloaded again, and the old version's copy dropped.
    auto next = BundleAndWait(url, 3);
    EXPECT_EQ(next->bytes, "MThd-song-2");
    EXPECT_TRUE(engine::AssetBundleCache::IsVersionCached(url, 3));
    // A bundle has one copy per version, so the old version can be asked about separately and must
    // be gone once the new one is stored.
    EXPECT_FALSE(engine::AssetBundleCache::IsVersionCached(url, 2));
    // The asset cache's own database is not touched.
    EXPECT_EQ(Entry(url), nullptr);
}

TEST_F(AssetBundleTest, ABundleWaitsForTheCacheAndFailsLikeADownload) {
    // Holds the bundle cache back, so the request below has to wait before anything is sent.
    engine::AssetBundleCache::SetReadyForTests(false);
    auto waiting = Bundle(Url(), 1);
    // Long enough for a loopback request to have reached the server if the download had not
    // waited.
    RunRealtime([] { return false; }, 0.2);
    EXPECT_FALSE(waiting->Done());
    EXPECT_EQ(server_.RequestCount(), 0u);
    engine::AssetBundleCache::SetReadyForTests(true);
    ASSERT_TRUE(RunRealtime([&] { return waiting->Done(); }));
    EXPECT_EQ(waiting->finished, 1);

    server_.Get("/missing.bundle", Reply::Status(404, "gone"));
    auto missing = BundleAndWait(Url("/missing.bundle"), 1);
    ASSERT_EQ(missing->failures.size(), 1u);
    EXPECT_NE(missing->failures[0].find("404"), std::string::npos);
    // A failed transfer must leave no cached version, or the next request would be answered from
    // it.
    EXPECT_FALSE(engine::AssetBundleCache::IsVersionCached(Url("/missing.bundle"), 1));

    AssetDownloader::SetStallTimeoutOverride(0.3);
    server_.Get("/stall.bundle", Reply::Ok(std::string(64 * 1024, 'x')).StallAfter(1000, 5));
    auto stalled = BundleAndWait(Url("/stall.bundle"), 1);
    EXPECT_EQ(stalled->failures, (std::vector<std::string>{"Request timed out"}));
    EXPECT_FALSE(engine::AssetBundleCache::IsVersionCached(Url("/stall.bundle"), 1));
}

TEST_F(AssetBundleTest, DeleteCachedAssetRemovesOneVersionAndLogsTheOutcome) {
    const std::string url = Url();
    BundleAndWait(url, 4);
    engine::AssetBundleCache::SetReadyForTests(false);
    // Only starts the deletion; it is carried out in later frames, once the cache is ready.
    AssetDownloader::Instance()->DeleteCachedAsset(url, 4);
    RunFrames(3);
    EXPECT_TRUE(engine::AssetBundleCache::IsVersionCached(url, 4));  // waits for the cache
    engine::AssetBundleCache::SetReadyForTests(true);
    RunFrames(3);
    EXPECT_FALSE(engine::AssetBundleCache::IsVersionCached(url, 4));
    EXPECT_TRUE(LogLines().Contains("Deleted : " + url));
    // The version is already gone, so this second deletion takes the failing path and logs a
    // warning instead of the success line.
    AssetDownloader::Instance()->DeleteCachedAsset(url, 4);
    RunFrames(3);
    EXPECT_TRUE(LogLines().Contains("Error in delete file : " + url + "\t Error: ", engine::LogLevel::Warning));
}

TEST_F(AssetBundleTest, AddressesAreEscapedAndNeverNameAPath) {
    // The space and the UTF-8 bytes of the accented letter are escaped, while separators and an
    // escape already present stay as they are. Escaping twice would turn %20 into %2520 and change
    // the address.
    EXPECT_EQ(engine::AssetBundleCache::EscapeAddress("http://h/a b/ü.bundle?x=1&y=%20"),
              "http://h/a%20b/%C3%BC.bundle?x=1&y=%20");
    // The address tries to climb out of the cache through its path. The resulting file path must
    // hold no parent step and must begin with the data folder.
    const std::string copy = engine::AssetBundleCache::CopyPath("http://h/../../etc/passwd", 1);
    EXPECT_EQ(copy.find(".."), std::string::npos);
    EXPECT_EQ(copy.rfind(engine::Paths::PersistentDataPath(), 0), 0u);
}
