/*
 * Runs the remote-configuration client against a fake server on loopback and checks which flight
 * the lookups then answer from: a download, the cached copy, or the shipped default. The fixture
 * turns its fields into settings and can restart the world on the same data folder, which is how a
 * cache and preferences pass from one run to the next. Starting the root triggers the download,
 * and frames run in real time until the reply has been handled. Each flight carries its own Source
 * value, so one lookup tells where the data came from. Further cases cover damaged or oversized
 * replies, damaged caches, the skip reply and unusable endpoints.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "framework/AES.h"
#include "framework/ApplicationInfo.h"
#include "framework/EventCenter.h"
#include "framework/Events.h"
#include "framework/FlightHelper.h"
#include "framework/GlobalContext.h"
#include "framework/HttpRequest.h"
#include "platform/engine/Application.h"
#include "platform/engine/Paths.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Reset.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SafeFile.h"
#include "tests/support/FakeMakerServer.h"
#include "tests/support/WorldFixture.h"

namespace {

namespace fs = std::filesystem;
using testsupport::FakeMakerServer;
using testsupport::MakerCall;
using testsupport::Reply;
using Vantor::FlightHelper;
using Vantor::GlobalContext;
using Json = nlohmann::ordered_json;

// One string serves to build the server's address, to script its replies and to count its calls,
// so the three cannot drift apart.
constexpr const char* ENDPOINT = "vantorFlights/getFlight.php";
constexpr const char* CIPHER_KEY = "0123456789abcdefghijklmnopqrstuv";

// The shipped default of these tests: told apart from downloads and cached flights by its values.
constexpr const char* SHIPPED_FLIGHT =
    R"({"status":"ok","result":{"flight":0,"summaryData":[)"
    R"({"dataType":"GameConfig","dataValue":"pk_key=Source;value=shipped;"},)"
    R"({"dataType":"GameConfig","dataValue":"pk_key=ShippedOnly;value=42;"}]},"timestamp":0})";

// A braced list of pairs that each begin with a string becomes a JSON object, here with two
// members.
Json Row(const std::string& table, const std::string& text) {
    return {{"dataType", table}, {"dataValue", text}};
}

// The result object of a flight reply.
Json FlightResult(int number, const std::string& source, const std::string& hash = "") {
    // A dataValue text is a list of name=value fields ended by semicolons, and the field starting
    // with pk_ names the row. The AdConfig text, for instance, gives row interstitial with columns
    // every = 3 and cap = 10. Values are text, which leaves the conversion to the typed lookup.
    Json rows = Json::array(
        {Row("GameConfig", "pk_key=Source;value=" + source + ";"), Row("GameConfig", "pk_key=Lives;value=5;"),
         Row("GameConfig", "pk_key=Speed;value=1.5;"), Row("GameConfig", "pk_key=Enabled;value=True;"),
         Row("GameConfig", "pk_key=Name;value=abc;"), Row("AdConfig", "pk_id=interstitial;every=3;cap=10;")});
    Json result = {{"flight", number}, {"summaryData", rows}};
    // An empty hash leaves the member out altogether, so replies without one can be served too.
    if (!hash.empty()) result["lastUpdateHash"] = hash;
    return result;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Fields such as debugBuild_, lastHash_ and endpoint_ describe the next world and have no effect
// until ApplySettings or Restart reads them. They survive a Restart, while the statics of the
// world do not.
class FlightHelperTest : public testsupport::WorldFixture {
protected:
    // The shipped folder has to exist before PrepareWorld, which makes it the search path for
    // resources.
    void SetUp() override {
        WorldFixture::SetUp();
        shippedDir_ = engine::Paths::MakeTempFolder("keyrun-flight-assets");
        std::ofstream(shippedDir_ + "/flight.txt") << SHIPPED_FLIGHT;
        PrepareWorld();
    }
    void TearDown() override {
        WorldFixture::TearDown();
        std::error_code ec;
        // The overload with an error code does not throw, so a failed removal cannot disturb the
        // test's result.
        fs::remove_all(shippedDir_, ec);
    }

    // A world's settings, shipped resources, build kind and event counter.
    void PrepareWorld() {
        ApplySettings();
        downloadedEvents_ = 0;
        // Registered again for each world because a reset drops the old registration. It is kept
        // out of ApplySettings, which tests call a second time in the same world: a second
        // registration would count each event twice.
        Vantor::EventCenter::RegisterEvent<Vantor::OnFlightDownloadedEvent>([this] { ++downloadedEvents_; });
    }
    // Settings, shipped resources and build kind from the test's fields.
    void ApplySettings() {
        engine::Resources::SetSearchPaths({shippedDir_});
        engine::Application::SetDebugBuildOverride(debugBuild_);
        auto env = std::make_shared<Vantor::EnvironmentVariables>();
        // The app signs with the fake server's own keys, so the server can check the signature of
        // each request.
        auto keys = server_.Keys();
        env->android.appName = "Keyrun";
        env->android.publicKey = keys.publicKey;
        env->android.privateKey1 = keys.privateKey1;
        env->android.privateKey2 = keys.privateKey2;
        env->android.privateKey3 = keys.privateKey3;
        env->stringCipherKey = CIPHER_KEY;
        env->enableFlightLastHash = lastHash_;
        GlobalContext::SetEnvironment(env);
        // Enciphered after SetEnvironment because Encrypt takes its key from the current
        // environment. An empty endpoint_ stays empty instead of becoming cipher text.
        env->flightApi = endpoint_.empty() ? "" : Vantor::AES::Encrypt(endpoint_);
        // A plain pointer for tests that change one setting afterwards. It does not own the
        // settings, and the next ApplySettings replaces them, so such a change has to come after a
        // Restart.
        env_ = env.get();
    }

    // A later start of the app on the same data folder: statics gone, files and preferences kept.
    void Restart() {
        // The order matters: preferences are saved before the reset discards what is in memory,
        // and the data folder is set again before PrepareWorld builds the new world on it.
        engine::Prefs::Save();
        engine::ResetWorld();
        engine::Paths::SetPersistentDataPath(DataDir());
        PrepareWorld();
    }

    // Frames in real time until done (the request travels over loopback).
    bool RunRealUntil(const std::function<bool()>& done, double seconds = 10) {
        // The condition is tested before the first frame, so one that already holds costs no
        // frame. The short sleep gives the network time to answer, and a request that hangs ends
        // in false after the given seconds instead of blocking the run.
        auto start = std::chrono::steady_clock::now();
        while (!done()) {
            if (std::chrono::steady_clock::now() - start > std::chrono::duration<double>(seconds))
                return false;
            RunFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    // Starts the root, which downloads, and waits until the answer has been handled.
    void StartAndDownload() {
        // Two conditions are needed below. A higher call count shows that the request arrived, and
        // no running coroutine shows that the reply was handled; the second alone could also hold
        // before anything was sent. The count is taken first because earlier starts in the same
        // test have raised it already.
        size_t before = server_.CallCount(ENDPOINT);
        GlobalContext::OnBeforeSceneLoadRuntimeMethod();
        ASSERT_TRUE(RunRealUntil([&] {
            return server_.CallCount(ENDPOINT) > before &&
                   GlobalContext::Instance()->RunningCoroutines() == 0;
        }));
    }
    // Starts the root when the endpoint cannot be reached; waits for the failure to be handled.
    void StartAndFail() {
        // The fake server sees no request here, so its call count cannot serve as a signal and the
        // end of the coroutines has to do.
        GlobalContext::OnBeforeSceneLoadRuntimeMethod();
        ASSERT_TRUE(RunRealUntil([&] { return GlobalContext::Instance()->RunningCoroutines() == 0; }));
    }

    FlightHelper& Flight() { return GlobalContext::Flight(); }
    std::string CachePath() const { return DataDir() + "/flight/flight.txt"; }
    // The default none is not the Source of any flight served here, so a failed lookup cannot pass
    // for a loaded flight. The lookup also loads a flight when none is loaded yet, which lets
    // tests ask before the root has started.
    std::string Source() {
        return Flight().GetFlightValue<std::string>("GameConfig", "Source", "value", "none");
    }

    // Declared before endpoint_, whose initializer asks the server for its address; members are
    // initialized in the order of declaration.
    FakeMakerServer server_;
    std::string endpoint_ = server_.Url(ENDPOINT);
    bool lastHash_ = false;
    bool debugBuild_ = true;
    std::string shippedDir_;
    Vantor::EnvironmentVariables* env_ = nullptr;
    int downloadedEvents_ = 0;
};

TEST_F(FlightHelperTest, DownloadIsSignedCachedAndAnswersTypedLookups) {
    // SetUp has already prepared a debug world, so the changed field has to be applied again
    // before the download.
    debugBuild_ = false;
    ApplySettings();
    server_.OnCall(ENDPOINT, FakeMakerServer::Result(FlightResult(7, "downloaded", "hash-7")));
    StartAndDownload();

    MakerCall call = server_.LastCall();
    EXPECT_TRUE(call.signatureValid);
    EXPECT_EQ(call.FieldNames(),
              (std::vector<std::string>{"appName", "version", "udid", "flight", "publicKey", "hash"}));
    EXPECT_EQ(call.Field("appName"), "Keyrun");
    EXPECT_EQ(call.Field("version"), Vantor::ApplicationInfo::Version());
    EXPECT_EQ(call.Field("udid"), Vantor::ApplicationInfo::Udid());
    EXPECT_EQ(call.Field("flight"), "live");

    // The reply is cached exactly as received.
    ASSERT_TRUE(fs::exists(CachePath()));
    // The JSON type keeps members in the order they were added, so dump gives the same bytes as
    // the server sent and the file can be compared as text.
    Json envelope = {{"status", "ok"},
                     {"result", FlightResult(7, "downloaded", "hash-7")},
                     {"timestamp", FakeMakerServer::DEFAULT_TIMESTAMP}};
    EXPECT_EQ(ReadFile(CachePath()), envelope.dump());

    EXPECT_EQ(downloadedEvents_, 1);
    EXPECT_EQ(Flight().FlightNumber(), 7);
    EXPECT_EQ(Flight().LastUpdateHash(), "hash-7");
    EXPECT_EQ(engine::Prefs::GetString(FlightHelper::LAST_VERSION_KEY), Vantor::ApplicationInfo::Version());
    EXPECT_FALSE(Flight().IsVersionUpdated());

    EXPECT_EQ(Source(), "downloaded");
    EXPECT_EQ(Flight().GetFlightValue<int>("GameConfig", "Lives", "value", 0), 5);
    EXPECT_FLOAT_EQ(Flight().GetFlightValue<float>("GameConfig", "Speed", "value", 0.f), 1.5f);
    EXPECT_TRUE(Flight().GetFlightValue<bool>("GameConfig", "Enabled", "value", false));
    EXPECT_EQ(Flight().GetFlightValue("AdConfig", "interstitial", "cap", 0), 10);
    // Missing pieces and values that do not convert answer the default.
    EXPECT_EQ(Flight().GetFlightValue("NoTable", "Lives", "value", -1), -1);
    EXPECT_EQ(Flight().GetFlightValue("GameConfig", "NoRow", "value", -2), -2);
    EXPECT_EQ(Flight().GetFlightValue("GameConfig", "Lives", "noColumn", -3), -3);
    // The row exists, but its value abc is not a number. Each of these lookups has a default of
    // its own, so a mixed-up answer would show.
    EXPECT_EQ(Flight().GetFlightValue("GameConfig", "Name", "value", -4), -4);
    EXPECT_EQ(Flight().GetFlightValue("GameConfig", "NoRow", "value", "fallback"), "fallback");
}

TEST_F(FlightHelperTest, FlightFieldFollowsNumberPinAndBuildKind) {
    struct Case {
        const char* name;
        bool debugBuild;
        int requested;
        int pinThisVersion;  // -1: none
        bool pinOtherVersion;
        const char* expected;
    };
    // The order of precedence is a number asked for in the call, then a number pinned for this app
    // version, then the build kind. In the third case 12 is asked for while 5 is pinned, and 12 is
    // sent. A pin stored under another version counts for nothing.
    const Case cases[] = {
        {"release", false, -1, -1, false, "live"},
        {"debug", true, -1, -1, false, "test"},
        {"asked number", false, 12, 5, false, "12"},
        {"pinned", false, -1, 5, false, "5"},
        {"pinned in an earlier version", false, -1, -1, true, "live"},
    };
    server_.OnCall(ENDPOINT, FakeMakerServer::Result(FlightResult(3, "downloaded")));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        debugBuild_ = c.debugBuild;
        // Restart applies the build kind. Preferences are wiped after it, since a pin left by the
        // case before would change the number that is sent, and new pins are stored before the
        // root starts and reads them.
        Restart();
        engine::Prefs::DeleteAll();
        if (c.pinThisVersion != -1)
            engine::Prefs::SetInt(
                FlightHelper::DOWNLOAD_FLIGHT_NUMBER_KEY + Vantor::ApplicationInfo::Version(),
                c.pinThisVersion);
        if (c.pinOtherVersion)
            engine::Prefs::SetInt(std::string(FlightHelper::DOWNLOAD_FLIGHT_NUMBER_KEY) + "0.0.1", 9);
        StartAndDownload();  // the root downloads with -1
        if (c.requested != -1) {
            // The start has already made a call, so the wait needs a new baseline to notice the
            // second one.
            size_t before = server_.CallCount(ENDPOINT);
            Flight().DownloadFlight(c.requested);
            ASSERT_TRUE(RunRealUntil([&] {
                return server_.CallCount(ENDPOINT) > before &&
                       GlobalContext::Instance()->RunningCoroutines() == 0;
            }));
        }
        EXPECT_EQ(server_.LastCall().Field("flight"), c.expected);
        // A debug build reports -1 although the reply carried flight 3. The number of the loaded
        // data is available from LoadedFlightNumber, which other tests use.
        EXPECT_EQ(Flight().FlightNumber(), c.debugBuild ? -1 : 3);
    }
}

TEST_F(FlightHelperTest, TheNextStartAnswersFromTheCacheWithoutTheServer) {
    server_.OnCall(ENDPOINT, FakeMakerServer::Result(FlightResult(7, "downloaded", "hash-7")));
    StartAndDownload();
    std::string cached = ReadFile(CachePath());

    // The new address takes effect with the Restart, which enciphers it into the settings.
    endpoint_ = testsupport::HttpServer::RefusedUrl("/flight");
    Restart();
    // The root has not started, so nothing has been requested yet and the lookup can have its
    // answer from the cache alone.
    EXPECT_EQ(Source(), "downloaded");
    EXPECT_EQ(Flight().LoadedFrom(), FlightHelper::Source::Cache);
    EXPECT_EQ(Flight().LoadedFlightNumber(), 7);
    EXPECT_EQ(Flight().GetFlightValue("GameConfig", "Lives", "value", 0), 5);
    // A failed download on this start changes nothing.
    StartAndFail();
    // The status is 0 because no HTTP reply came at all; a reply with an error status shows its
    // own number, such as 500.
    EXPECT_TRUE(LogLines().Contains("Flight> Download flight failed: 0:"));
    EXPECT_EQ(ReadFile(CachePath()), cached);
    EXPECT_EQ(Source(), "downloaded");
    EXPECT_EQ(downloadedEvents_, 0);
}

TEST_F(FlightHelperTest, SkipReplyIsHonouredOnlyWhenTheSettingsAskForTheHash) {
    for (bool lastHash : {true, false}) {
        SCOPED_TRACE(lastHash ? "hash on" : "hash off");
        lastHash_ = lastHash;
        Restart();
        engine::Prefs::DeleteAll();
        // The second pass must not find the cache or the preferences of the first, or its opening
        // download would no longer be a first one.
        engine::SafeFile::Delete(CachePath());
        server_.OnCall(ENDPOINT, FakeMakerServer::Result(FlightResult(7, "first", "hash-7")));
        StartAndDownload();
        std::string cached = ReadFile(CachePath());

        // The next start: the server finds the sent hash current.
        Restart();
        // A marker value: a whole download stores the real version here, so finding earlier
        // afterwards shows that a skip leaves the stored version alone.
        engine::Prefs::SetString(FlightHelper::LAST_VERSION_KEY, "earlier");
        // The server skips when it is sent the hash it considers current and otherwise sends
        // flight 8, so the lookups show which request was made.
        server_.OnCall(ENDPOINT, [](const MakerCall& call) {
            if (call.Field("lastUpdateHash") == "hash-7") return FakeMakerServer::Raw(R"({"status":"skip"})");
            return FakeMakerServer::Result(FlightResult(8, "second", "hash-8"));
        });
        StartAndDownload();
        MakerCall call = server_.LastCall();
        EXPECT_EQ(call.HasField("lastUpdateHash"), lastHash);
        if (lastHash) {
            // Skipped: the cache is current, the event still tells listeners.
            EXPECT_EQ(call.Field("lastUpdateHash"), "hash-7");
            EXPECT_EQ(ReadFile(CachePath()), cached);
            EXPECT_EQ(Source(), "first");
            EXPECT_EQ(downloadedEvents_, 1);
            EXPECT_EQ(engine::Prefs::GetString(FlightHelper::LAST_VERSION_KEY), "earlier");
        } else {
            // No hash sent: a whole flight comes back and replaces the cache.
            EXPECT_EQ(Source(), "second");
            EXPECT_EQ(Flight().LoadedFlightNumber(), 8);
            EXPECT_EQ(downloadedEvents_, 1);
        }
    }
}

TEST_F(FlightHelperTest, SkipTextWithoutTheHashSettingIsADamagedReply) {
    server_.OnCall(ENDPOINT, FakeMakerServer::Raw(R"({"status":"skip"})"));
    StartAndDownload();
    // lastHash_ is off by default, so no hash was offered and a skip has nothing to refer to. It
    // is handled like any other reply that is not a flight.
    EXPECT_FALSE(server_.LastCall().HasField("lastUpdateHash"));
    EXPECT_FALSE(engine::SafeFile::Exists(CachePath()));
    EXPECT_EQ(downloadedEvents_, 0);
    EXPECT_TRUE(LogLines().Contains("Flight> Flight download failed, result = {\"status\":\"skip\"}"));
    EXPECT_EQ(Source(), "shipped");
}

TEST_F(FlightHelperTest, WithoutACacheTheHashIsNotSent) {
    lastHash_ = true;
    ApplySettings();
    // A stored hash with no cache behind it. Sending it could bring a skip and leave the app
    // without the flight, so the field goes out with an empty value instead.
    engine::Prefs::SetString(FlightHelper::LAST_UPDATE_HASH_KEY, "hash-of-a-lost-cache");
    server_.OnCall(ENDPOINT, FakeMakerServer::Raw(R"({"status":"skip"})"));
    StartAndDownload();
    EXPECT_TRUE(server_.LastCall().HasField("lastUpdateHash"));
    EXPECT_EQ(server_.LastCall().Field("lastUpdateHash"), "");
}

TEST_F(FlightHelperTest, BadDownloadsFallBackToTheCacheOrTheShippedFlight) {
    struct Case {
        const char* name;
        bool reachable;
        Reply reply;
        const char* logLine;
    };
    Json noNumber = FlightResult(1, "bad");
    noNumber.erase("flight");
    // The last field of this row has no equals sign. One such row makes the whole reply unusable,
    // although its other rows are well formed.
    Json brokenRow = FlightResult(1, "bad");
    brokenRow["summaryData"].push_back(Row("GameConfig", "pk_key=Broken;novalue;"));
    // The HTTP error carries a body that would be a valid flight, so its status of 500 alone has
    // to rule it out. The remaining replies arrive with a body that cannot be used.
    const std::vector<Case> cases = {
        {"no server", false, Reply{}, "Flight> Download flight failed: 0:"},
        {"HTTP error", true, FakeMakerServer::Raw(FakeMakerServer::Result(FlightResult(1, "bad")).body, 500),
         "Flight> Download flight failed: 500:"},
        {"not JSON", true, FakeMakerServer::Raw("<html>busy</html>"),
         "Flight> Flight download failed, result = <html>"},
        {"error envelope", true, FakeMakerServer::Error("E1", "down"), "Flight> Flight download failed"},
        {"no flight number", true, FakeMakerServer::Result(noNumber), "Flight> Flight download failed"},
        {"field without =", true, FakeMakerServer::Result(brokenRow), "Flight> Flight download failed"},
        {"signature refused", true, Reply{}, "Flight> Flight download failed"},
    };
    for (bool withCache : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (withCache ? ", with a cache" : ", first start"));
            // A case without a server leaves a refused address behind, and the cache below has to
            // be downloaded from the real one.
            endpoint_ = server_.Url(ENDPOINT);
            Restart();
            // Emptied after the Restart, because Restart itself saves the preferences into a file.
            for (const auto& entry : fs::directory_iterator(DataDir())) fs::remove_all(entry.path());
            std::string before;
            if (withCache) {
                server_.OnCall(ENDPOINT, FakeMakerServer::Result(FlightResult(4, "cached")));
                StartAndDownload();
                before = ReadFile(CachePath());
            }
            if (!c.reachable) endpoint_ = testsupport::HttpServer::RefusedUrl("/flight");
            Restart();
            // The key is spoilt after the Restart, which would have put the right one back. No
            // reply is scripted, since the request is meant to be turned down over its signature.
            if (std::string(c.name) == "signature refused") {
                env_->android.privateKey3 = "wrong";
            } else {
                server_.OnCall(ENDPOINT, c.reply);
            }
            // Drops the lines of the start that filled the cache, so the expected line can come
            // from the bad download alone.
            LogLines().Clear();
            if (c.reachable) {
                StartAndDownload();
            } else {
                StartAndFail();
            }
            EXPECT_TRUE(LogLines().Contains(c.logLine));
            EXPECT_EQ(downloadedEvents_, 0);
            EXPECT_EQ(Source(), withCache ? "cached" : "shipped");
            if (withCache) {
                EXPECT_EQ(ReadFile(CachePath()), before);
            } else {
                EXPECT_FALSE(engine::SafeFile::Exists(CachePath()));
                EXPECT_EQ(Flight().GetFlightValue("GameConfig", "ShippedOnly", "value", 0), 42);
                EXPECT_EQ(Flight().LoadedFrom(), FlightHelper::Source::Shipped);
            }
        }
    }
}

TEST_F(FlightHelperTest, ADamagedCacheIsNotNamedByTheHashSoASkipCannotKeepTheRunOnTheShippedFlight) {
    lastHash_ = true;
    ApplySettings();
    // The previous run cached flight 7; the cache was damaged since, its hash is still stored.
    ASSERT_TRUE(engine::SafeFile::Write(CachePath(), "{\"status\":\"ok\",\"res"));
    engine::Prefs::SetString(FlightHelper::LAST_UPDATE_HASH_KEY, "hash-7");
    // With hash-7 sent, this server would skip and the run would stay on the shipped flight, as
    // the cache cannot be read. The request therefore has to carry an empty hash, which brings
    // flight 8.
    server_.OnCall(ENDPOINT, [](const MakerCall& call) {
        if (call.Field("lastUpdateHash") == "hash-7") return FakeMakerServer::Raw(R"({"status":"skip"})");
        return FakeMakerServer::Result(FlightResult(8, "whole flight", "hash-8"));
    });
    StartAndDownload();
    EXPECT_EQ(server_.LastCall().Field("lastUpdateHash"), "");
    EXPECT_EQ(Source(), "whole flight");
    EXPECT_EQ(Flight().LoadedFlightNumber(), 8);
    EXPECT_EQ(Flight().LastUpdateHash(), "hash-8");
}

TEST_F(FlightHelperTest, AHugeReplyIsRefusedAndLoggedOnlyInPart) {
    std::string huge = FakeMakerServer::Result(FlightResult(9, "huge")).body;
    // Inserted just before the closing brace, so the reply stays valid JSON and its size is the
    // one thing wrong with it.
    huge.insert(huge.size() - 1, ",\"padding\":\"" + std::string(FlightHelper::MAX_REPLY_BYTES, 'p') + "\"");
    const std::string damaged = "not a flight " + std::string(100000, 'd');
    for (const std::string& reply : {huge, damaged}) {
        Restart();
        // The log is emptied in each pass, so the two checks after the loop see the lines of the
        // last reply, damaged. Its length is 13 + 100000 = 100013 bytes, the number the log line
        // reports.
        LogLines().Clear();
        server_.OnCall(ENDPOINT, FakeMakerServer::Raw(reply));
        StartAndDownload();
        EXPECT_EQ(Source(), "shipped");
        EXPECT_FALSE(engine::SafeFile::Exists(CachePath()));
        // All messages of the pass are added up, so a reply split over several lines would be
        // noticed too.
        size_t logged = 0;
        for (const auto& entry : LogLines().Entries()) logged += entry.message.size();
        EXPECT_LT(logged, 20000u) << "the reply went to the log";
    }
    EXPECT_TRUE(LogLines().Contains("Flight> Flight download failed, result = not a flight ddd"));
    EXPECT_TRUE(LogLines().Contains("... (100013 bytes)"));
}

TEST_F(FlightHelperTest, ADamagedCacheIsKeptAsideAndTheCopyBeforeItOrTheShippedFlightServes) {
    const std::string good = FakeMakerServer::Result(FlightResult(5, "older", "hash-5")).body;
    struct Case {
        const char* name;
        std::vector<std::string> writes;  // successive cache writes; the last one is the damaged cache
        const char* source;
    };
    // A cache can be sound JSON and still count as damaged: the second case has a flight number
    // but no rows. In the cases with two writes, the first text is the copy that remains behind
    // the second.
    const std::vector<Case> cases = {
        {"only a damaged cache", {"{\"status\":\"ok\",\"res"}, "shipped"},
        {"a readable cache without rows",
         {R"({"status":"ok","result":{"flight":3},"timestamp":1})"},
         "shipped"},
        {"a good copy before it", {good, "garbage"}, "older"},
        {"both damaged", {"garbage 1", "garbage 2"}, "shipped"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        for (const auto& entry : fs::directory_iterator(DataDir())) fs::remove_all(entry.path());
        // Goes through SafeFile because its second write keeps the earlier content as a copy to
        // fall back on; a plain overwrite would leave none.
        for (const auto& text : c.writes) ASSERT_TRUE(engine::SafeFile::Write(CachePath(), text));
        engine::Prefs::SetString(FlightHelper::LAST_UPDATE_HASH_KEY, "hash-of-the-damaged-cache");
        LogLines().Clear();

        // This first lookup loads the flight, which also moves the damaged copies aside, so the
        // checks on the log and the folder have to follow it.
        EXPECT_EQ(Source(), c.source);
        // One line for the damage, naming each damaged copy.
        EXPECT_EQ(LogLines().Count("Flight> The cached flight: " + CachePath() + " is damaged"), 1u);
        // The comparison adds 0 or 1 for each entry. At least one is asked for, since more than
        // one copy can be damaged.
        int aside = 0;
        for (const auto& entry : fs::directory_iterator(DataDir() + "/flight"))
            aside += entry.path().filename().string().find(".damaged-") != std::string::npos;
        EXPECT_GE(aside, 1);
        // The hash never names a damaged copy.
        EXPECT_EQ(Flight().LastUpdateHash(), std::string(c.source) == "older" ? "hash-5" : "");
    }
}

TEST_F(FlightHelperTest, NoDownloadWithoutADecipherableEndpoint) {
    struct Case {
        const char* name;
        // A function rather than a text, so that enciphering happens after the Restart, under the
        // environment then in force.
        std::function<std::string()> flightApi;
        const char* logLine;
    };
    // Four Base64 characters carry three bytes, less than one 16-byte AES block, so the third text
    // is Base64 but not cipher text. The last two decipher properly and are refused for what they
    // name: a scheme that is not the web, and plain http to a host other than this machine.
    const std::vector<Case> cases = {
        {"empty", [] { return std::string(); }, "Flight> No remote-configuration endpoint in the settings"},
        {"not cipher text", [] { return std::string("http://127.0.0.1:1/plain"); }, "cannot be deciphered"},
        {"not Base64 blocks", [] { return std::string("QUJD"); }, "cannot be deciphered"},
        {"not a web address", [] { return Vantor::AES::Encrypt("file:///etc/passwd"); },
         "is not a web address"},
        {"plain http elsewhere", [] { return Vantor::AES::Encrypt("http://flights.example.com/getData.php"); },
         "is not a web address"},
    };
    server_.OnCall(ENDPOINT, FakeMakerServer::Result(FlightResult(7, "downloaded")));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        env_->flightApi = c.flightApi();
        LogLines().Clear();
        int answered = 0;
        Flight().DebugDownloadDefaultFlight([&](bool success, const std::optional<std::string>& error) {
            ++answered;
            EXPECT_FALSE(success);
            EXPECT_TRUE(error.has_value());
        });
        // No frame has run since the call, so the refusal is answered before the download function
        // returns.
        EXPECT_EQ(answered, 1);
        EXPECT_TRUE(LogLines().Contains(c.logLine, engine::LogLevel::Error));
        EXPECT_EQ(Source(), "shipped");
        // Never the address itself, deciphered or not.
        EXPECT_FALSE(LogLines().Contains("127.0.0.1:1/plain"));
        EXPECT_FALSE(LogLines().Contains("flights.example.com"));
    }
    // Checked once after the loop: not one of the cases reached the server.
    EXPECT_EQ(server_.CallCount(ENDPOINT), 0u);
}

TEST_F(FlightHelperTest, WithNeitherCacheNorShippedFlightLookupsAnswerDefaults) {
    // Can still take effect here because no flight has been loaded; the first lookup below does
    // that and finds neither source.
    engine::Resources::SetSearchPaths({DataDir() + "/no-assets-here"});
    EXPECT_EQ(Flight().GetFlightValue("GameConfig", "Lives", "value", 77), 77);
    EXPECT_EQ(Flight().GetFlightTableData("GameConfig"), nullptr);
    EXPECT_TRUE(LogLines().Contains("Flight> Flight data is not available", engine::LogLevel::Error));
    EXPECT_TRUE(LogLines().Contains("Flight> Get flight value failed: tableName = GameConfig"));
    EXPECT_EQ(Flight().LoadedFrom(), FlightHelper::Source::None);
}

TEST_F(FlightHelperTest, AHeldTableOutlivesAReload) {
    auto table = Flight().GetFlightTableData("GameConfig");
    ASSERT_NE(table, nullptr);
    // Replaces the loaded flight while table is still held. The holder keeps the old rows alive,
    // so the two shipped rows, Source and ShippedOnly, can still be read afterwards.
    Flight().ReloadFlightData();
    EXPECT_EQ(table->GetValue<std::string>("Source", "value", ""), "shipped");
    EXPECT_EQ(table->Count(), 2u);
    EXPECT_EQ(Flight().GetFlightTableData("NoTable"), nullptr);
    EXPECT_TRUE(LogLines().Contains("Flight> Table NoTable doesn't exist", engine::LogLevel::Warning));
}

TEST_F(FlightHelperTest, TheShippedDefaultOfTheAppIsAValidFlight) {
    // The reset is not followed by PrepareWorld, so the test's own shipped folder is not made the
    // search path again and the app's resources are used.
    engine::ResetWorld();
    engine::Paths::SetPersistentDataPath(DataDir());
    auto table = GlobalContext::Flight().GetFlightTableData("GameConfig");
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(GlobalContext::Flight().LoadedFrom(), FlightHelper::Source::Shipped);
    EXPECT_GE(table->Count(), 2u);
    for (const auto& row : *table) EXPECT_TRUE(row.Data().count("value")) << row.Key();
}

TEST_F(FlightHelperTest, DeveloperDownloadsAnswerTheirCallbackOnce) {
    server_.OnCall(ENDPOINT, FakeMakerServer::Result(FlightResult(9, "pinned")));
    StartAndDownload();
    int answers = 0;
    bool succeeded = false;
    Flight().DebugDownloadCertainFlight(
        [&](bool success, const std::optional<std::string>&) {
            ++answers;
            succeeded = success;
        },
        9);
    // The callback may run while the download's coroutine is still finishing, so both are waited
    // for.
    ASSERT_TRUE(
        RunRealUntil([&] { return answers > 0 && GlobalContext::Instance()->RunningCoroutines() == 0; }));
    // Gives a second answer the chance to arrive before the count is checked.
    RunFrames(2);
    EXPECT_EQ(answers, 1);
    EXPECT_TRUE(succeeded);
    EXPECT_EQ(server_.LastCall().Field("flight"), "9");
    EXPECT_EQ(Flight().CertainFlightNumber(), 9);
    // The number is stored under the key with the app version, the same one that makes later
    // starts of this version ask for the pinned flight.
    EXPECT_EQ(
        engine::Prefs::GetInt(FlightHelper::DOWNLOAD_FLIGHT_NUMBER_KEY + Vantor::ApplicationInfo::Version()),
        9);
    EXPECT_EQ(Source(), "pinned");
}

}  // namespace
