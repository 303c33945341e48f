/*
 * Follows a session-log line from its text to its removal from disk. LogEventAsync formats the
 * line, writes it enciphered to a numbered vtSessionLog file and, when there is a network, starts
 * an upload; an accepted upload deletes the file and moves OldestLogId up, so the pending lines
 * run from OldestLogId up to but not including LogId. The tests steer this path through
 * reachability, the server's status and the stored files, and wait for IsSending to turn false
 * before they look at the outcome. Restart stands for a new run, which sees only the preferences
 * that were saved before it.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "framework/ApplicationInfo.h"
#include "framework/FileHelper.h"
#include "framework/Paths.h"
#include "framework/telemetry/PrivacyHelper.h"
#include "framework/telemetry/VtLogsHelper.h"
#include "platform/engine/Application.h"
#include "platform/engine/Prefs.h"
#include "tests/framework/telemetry/SessionLogWorld.h"

using Vantor::OrderedFields;
using Vantor::VtLogsHelper;

namespace {

// Pins down every value that goes into the basic parameters, so that the tests can compare whole
// lines as exact strings.
class VtLogsHelperTest : public testsupport::SessionLogWorld {
protected:
    void SetUp() override {
        SessionLogWorld::SetUp();
        engine::Application::SetDebugBuildOverride(true);  // flight -1, version with "d"
        engine::Application::SetDeviceName("Pixel 3");
        engine::Application::SetOperatingSystem("Android OS 9 / API-28");
        Vantor::ApplicationInfo::cachedUdid = "abc123";
        using namespace std::chrono;
        // This moment appears as startdate=2024-03-05 and starttime=14-07-31 in Basics() and in a
        // literal of the first test, so all three have to change together.
        Clock().SetUtc(sys_days{year{2024} / 3 / 5} + hours{14} + minutes{7} + seconds{31});
    }
    // Asked anew at each use instead of being kept in a field, so that no test carries a helper
    // pointer from before Restart into the next run.
    static VtLogsHelper& Log() { return *VtLogsHelper::Instance(); }
    // Without a network a line is still stored but no upload starts, which lets a test pile up or
    // alter files before anything is sent.
    static void Offline() {
        engine::Application::SetInternetReachability(engine::NetworkReachability::NotReachable);
    }
    // Changes the reachability only; each test that calls it then triggers the upload itself with
    // SendCachedLog or a new line.
    static void Online() {
        engine::Application::SetInternetReachability(
            engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    }
    // The basic parameters as this world makes them.
    static std::string Basics() {
        // Starts with the separator so that it can be appended straight to a head. The version is
        // the plain one, without the "d" that BuildVersion adds in a debug build.
        return ";;;device=Pixel3;;;ios=9;;;startdate=2024-03-05;;;starttime=14-07-31;;;uniqueid=abc123;;;"
               "version=" +
               Vantor::ApplicationInfo::Version() + ";;;flight=-1";
    }
    // Matches by prefix, so files set aside as damaged are counted along with the pending ones.
    static std::vector<std::string> PendingFiles() {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(Vantor::Paths::DocumentsDirectory())) {
            auto name = e.path().filename().string();
            if (name.rfind("vtSessionLog", 0) == 0) names.push_back(name);
        }
        // The directory is listed in no particular order. The sort is by text, which would put _10
        // before _2, so the result must not be read as the order of ids.
        std::sort(names.begin(), names.end());
        return names;
    }
};

}  // namespace

TEST_F(VtLogsHelperTest, LinesAreLowerCasedWithoutSpacesAndMergeTheBasicParameters) {
    struct Case {
        const char* what;
        std::string name, category;
        // Absent and empty are different inputs: without a dictionary a line has two fields, with
        // an empty one it has nine, the two of the head and the seven basics.
        std::optional<OrderedFields> parameters;
        std::string expected;
    };
    // The category comes before the name in the line, although FormatLine takes the name first.
    const std::string head = "event_category=heartbeat;;;event_name=applaunch";
    const Case cases[] = {
        {"no dictionary: the head alone", "App Launch", "Heartbeat", std::nullopt, head},
        {"an empty dictionary: the seven basics", "App Launch", "Heartbeat", OrderedFields{},
         head + Basics()},
        {"keys lowered, values lose spaces and keep case", "App Launch", "Heartbeat",
         OrderedFields{{"Type", "lives popup"}, {"sub_type", "Watch Ad"}},
         head + Basics() + ";;;type=livespopup;;;sub_type=WatchAd"},
        {"a basic key is replaced in its place", "App Launch", "Heartbeat",
         OrderedFields{{"version", "9.9"}, {"extra", "x"}},
         head + ";;;device=Pixel3;;;ios=9;;;startdate=2024-03-05;;;starttime=14-07-31;;;uniqueid=abc123"
                ";;;version=9.9;;;flight=-1;;;extra=x"},
    };
    // Comparing the full text also fixes the order of the fields and that no separator trails at
    // the end.
    for (const auto& c : cases)
        EXPECT_EQ(VtLogsHelper::FormatLine(c.name, c.category, c.parameters), c.expected) << c.what;
}

TEST_F(VtLogsHelperTest, TheSystemVersionIsTheThirdWordOrEmpty) {
    // Words are split at each single space, so the two spaces in the last case make an empty
    // second word: "Android", "", "OS", "9", and the third is "OS".
    const std::pair<const char*, const char*> cases[] = {
        {"Android OS 13 / API-33 (desktop)", "13"}, {"Android OS", ""}, {"Android  OS 9", "OS"}};
    for (auto [os, ios] : cases) {
        engine::Application::SetOperatingSystem(os);
        // The key is there even when the system text has too few words; its value is then empty,
        // and the dereference relies on that.
        EXPECT_EQ(*VtLogsHelper::CreateVtLogsBasicParameters().Get("ios"), ios) << os;
    }
    auto names = VtLogsHelper::CreateVtLogsBasicParameters();
    std::vector<std::string> keys;
    for (const auto& [k, v] : names) keys.push_back(k);
    // This is also the order in which the basics are written into a line.
    EXPECT_EQ(keys, (std::vector<std::string>{"device", "ios", "startdate", "starttime", "uniqueid",
                                              "version", "flight"}));
}

TEST_F(VtLogsHelperTest, ALineIsStoredEncipheredUploadedSignedAndRemovedOnceAccepted) {
    StartRoot();
    RunFrames(1);  // the root creates the session log
    ASSERT_TRUE(VtLogsHelper::Exists());
    EXPECT_EQ(Log().BuildVersion(), Vantor::ApplicationInfo::Version() + "d");
    EXPECT_TRUE(LogLines().Contains("VtLogsHelper: Session started"));

    Log().LogEventAsync("App Exit", "Heartbeat", OrderedFields{});
    const std::string line = "event_category=heartbeat;;;event_name=appexit" + Basics();
    // Written before the call returns, enciphered.
    ASSERT_TRUE(FileExists(0));
    // Looks at the bytes as they lie on disk; StoredLine below reads the same file deciphered.
    EXPECT_EQ(RawFile(0).find("event_category"), std::string::npos);
    EXPECT_EQ(StoredLine(0), line);
    EXPECT_EQ(Log().LogId(), 1);
    EXPECT_TRUE(Log().IsSending());

    ASSERT_TRUE(WaitFor([&] { return !Log().IsSending(); }));
    ASSERT_EQ(Uploads(), 1u);
    auto call = server_.LastCall();
    EXPECT_TRUE(call.signatureValid);
    // Names are compared in order, so a field that is added, dropped or moved fails here.
    EXPECT_EQ(call.FieldNames(),
              (std::vector<std::string>{"appName", "uid", "version", "log", "flight", "publicKey", "hash"}));
    EXPECT_EQ(call.Field("appName"), "Keyrun");
    EXPECT_EQ(call.Field("uid"), "abc123");
    // The request's own version field carries the "d", while the version inside the log text does
    // not.
    EXPECT_EQ(call.Field("version"), Vantor::ApplicationInfo::Version() + "d");
    EXPECT_EQ(call.Field("log"), line);
    EXPECT_EQ(call.Field("flight"), "-1");
    EXPECT_FALSE(FileExists(0));
    // Equal to LogId again, which means that nothing is pending.
    EXPECT_EQ(Log().OldestLogId(), 1);
}

TEST_F(VtLogsHelperTest, PendingLinesDrainOneRequestAfterAnotherOldestFirst) {
    StartRoot();
    Offline();
    RunFrames(1);
    // Logged without a dictionary, so each line is just its head.
    for (const char* name : {"a", "b", "c"}) Log().LogEventAsync(name, "Game");
    EXPECT_EQ(Uploads(), 0u);  // no network: nothing is attempted
    EXPECT_EQ(PendingFiles().size(), 3u);

    Online();
    // One trigger is enough for all three files: each accepted upload leads on to the next.
    Log().SendCachedLog();
    // Both conditions are needed. The third request is counted before its reply has been handled,
    // and until then its file and OldestLogId are not yet up to date.
    ASSERT_TRUE(WaitFor([&] { return Uploads() == 3 && !Log().IsSending(); }));
    EXPECT_EQ(SentLines(), (std::vector<std::string>{"event_category=game;;;event_name=a",
                                                     "event_category=game;;;event_name=b",
                                                     "event_category=game;;;event_name=c"}));
    EXPECT_TRUE(PendingFiles().empty());
    EXPECT_EQ(Log().OldestLogId(), 3);
    EXPECT_EQ(Log().LogId(), 3);
}

TEST_F(VtLogsHelperTest, AFailedUploadKeepsTheFileAndIsRetriedOnlyAtTheNextTrigger) {
    SetServerStatus(500);
    StartRoot();
    RunFrames(1);
    Log().LogEventAsync("first", "Game");
    ASSERT_TRUE(WaitFor([&] { return Uploads() == 1 && !Log().IsSending(); }));
    EXPECT_TRUE(LogLines().Contains("VtLogsHelper.OnLogFinished: error=500:", engine::LogLevel::Error));
    EXPECT_TRUE(FileExists(0));
    EXPECT_EQ(Log().OldestLogId(), 0);
    EXPECT_EQ(Log().LogId(), 1);
    // Leaves time in which an unwanted retry would show up as a second request.
    Settle();
    EXPECT_EQ(Uploads(), 1u);  // no timer, no back-off

    SetServerStatus(200);
    Log().LogEventAsync("second", "Game");  // the next trigger
    // Three requests in total: the failed one, "first" again, then "second". The new line only
    // starts the sending; the older file still goes first.
    ASSERT_TRUE(WaitFor([&] { return Uploads() == 3 && !Log().IsSending(); }));
    auto sent = SentLines();
    EXPECT_EQ(sent[1], "event_category=game;;;event_name=first");
    EXPECT_EQ(sent[2], "event_category=game;;;event_name=second");
    EXPECT_TRUE(PendingFiles().empty());
}

TEST_F(VtLogsHelperTest, AFailedUploadLogsOnlyAnExcerptOfTheReply) {
    // The reply is 6 characters of "<html>" plus 100000 of "x", which gives the 100006 bytes named
    // in the expected message.
    server_.OnCall(LOG_PATH, testsupport::FakeMakerServer::Raw("<html>" + std::string(100000, 'x'), 500));
    StartRoot();
    RunFrames(1);
    Log().LogEventAsync("first", "Game");
    ASSERT_TRUE(WaitFor([&] { return Uploads() == 1 && !Log().IsSending(); }));
    EXPECT_TRUE(LogLines().Contains("VtLogsHelper.OnLogFinished: error=500:", engine::LogLevel::Error));
    EXPECT_TRUE(LogLines().Contains("... (100006 bytes)"));
    size_t logged = 0;
    // Adds up all log messages rather than one, so the long reply would also be noticed if it were
    // written out by some other line.
    for (const auto& entry : LogLines().Entries()) logged += entry.message.size();
    EXPECT_LT(logged, 10000u);
}

TEST_F(VtLogsHelperTest, ADamagedFileIsSetAsideAndDoesNotHoldBackLaterLines) {
    struct Damage {
        const char* what;
        std::string content;
        // False stores the content as it is, so that reading fails before there is any JSON; true
        // enciphers it properly, so that the failure comes only when the deciphered text is
        // examined.
        bool encipher;
    };
    const Damage damages[] = {
        {"empty", "", false},
        {"not Base64", "%%% not a cipher %%%", false},
        {"Base64 of no cipher text", "QUJDREVGR0g=", false},
        {"not JSON", "just text", true},
        {"JSON without a line", R"({"other":"x"})", true},
        {"a line that is no text", R"({"log":5})", true},
    };
    StartRoot();
    Offline();
    RunFrames(1);
    int id = 0;
    for (const auto& d : damages) {
        Log().LogEventAsync("broken", "Game");
        Log().LogEventAsync("good", "Game");
        // Overwrites the file of the "broken" line after both lines were stored, which works
        // because the helper is offline and has sent neither.
        Vantor::FileHelper::SaveFile(Vantor::Paths::DocumentsDirectory(), VtLogsHelper::FileNameOf(id),
                                     d.content, d.encipher);
        // Requests add up over the rounds, so each round is measured from its own starting count.
        // One more, not two, shows that the damaged file was never uploaded.
        const size_t before = Uploads();
        Online();
        Log().SendCachedLog();
        ASSERT_TRUE(WaitFor([&] { return Uploads() == before + 1 && !Log().IsSending(); })) << d.what;
        EXPECT_EQ(SentLines().back(), "event_category=game;;;event_name=good") << d.what;
        // Log entries also add up over the rounds; the path in the message ties it to this round's
        // file.
        EXPECT_TRUE(LogLines().Contains(
            "VtLogsHelper: file is null, path=" +
                Vantor::Paths::Combine(Vantor::Paths::DocumentsDirectory(), VtLogsHelper::FileNameOf(id)),
            engine::LogLevel::Error))
            << d.what;
        // One line for it: no cipher error or keep-aside warning besides.
        EXPECT_EQ(LogLines().Count(Vantor::Paths::Combine(Vantor::Paths::DocumentsDirectory(),
                                                          VtLogsHelper::FileNameOf(id))),
                  1u)
            << d.what;
        EXPECT_FALSE(LogLines().Contains("Decrypt str")) << d.what;
        EXPECT_FALSE(FileExists(id)) << d.what;
        EXPECT_EQ(Log().OldestLogId(), id + 2) << d.what;
        // Offline again before the next round, or its "broken" line could be sent before its file
        // is overwritten.
        Offline();
        id += 2;
    }
    // The damaged files are kept aside for inspection, under names that are never read again.
    auto files = PendingFiles();
    EXPECT_EQ(files.size(), std::size(damages));
    for (const auto& f : files) EXPECT_NE(f.find(".damaged-"), std::string::npos) << f;
}

// Opting out stops new lines at the source: "after" gets no file and no id, so LogId stays at 1.
// The line stored earlier is neither sent nor deleted.
TEST_F(VtLogsHelperTest, WhileOptedOutNothingIsStoredOrSent) {
    StartRoot();
    Offline();
    RunFrames(1);
    Log().LogEventAsync("before", "Game");
    Vantor::PrivacyHelper::Instance()->SetIsOptOut(true);
    Online();
    Log().LogEventAsync("after", "Game", OrderedFields{});
    Log().SendCachedLog();
    // Gives an upload that ought not to happen the time to reach the server before the count is
    // checked.
    Settle();
    EXPECT_EQ(Uploads(), 0u);
    EXPECT_EQ(Log().LogId(), 1);
    EXPECT_EQ(PendingFiles(), (std::vector<std::string>{"vtSessionLog_0"}));  // the earlier line stays

    // Also at later starts.
    engine::Prefs::Save();
    Restart();
    StartRoot();
    RunFrames(1);
    Settle();
    EXPECT_EQ(Uploads(), 0u);
    EXPECT_TRUE(FileExists(0));
}

TEST_F(VtLogsHelperTest, LinesLeftByAnEarlierRunAreSentAtStart) {
    Offline();
    // Logs before StartRoot: storing a line needs only the helper, not a running root.
    Log().LogEventAsync("left over", "Game");
    engine::Prefs::Save();
    Restart();
    StartRoot();
    // No SendCachedLog is called here; starting the root and running a frame is the trigger under
    // test.
    RunFrames(1);
    ASSERT_TRUE(WaitFor([&] { return Uploads() == 1 && !Log().IsSending(); }));
    EXPECT_EQ(SentLines()[0], "event_category=game;;;event_name=leftover");
    EXPECT_FALSE(FileExists(0));
}

TEST_F(VtLogsHelperTest, IdsLostInACrashNeverLetANewLineOverwriteAnUnsentOne) {
    Offline();
    Log().LogEventAsync("one", "Game");
    Log().LogEventAsync("two", "Game");
    // The ids were never saved: the next run reads 0 and 0 from the store.
    Restart();
    // Confirms the starting point of the test: the store knows no id, so the files on disk are all
    // that tells the next run that 0 and 1 are taken.
    EXPECT_FALSE(engine::Prefs::HasKey(VtLogsHelper::LOG_ID_KEY));
    Offline();
    Log().LogEventAsync("three", "Game");
    EXPECT_EQ(StoredLine(0), "event_category=game;;;event_name=one");
    EXPECT_EQ(StoredLine(1), "event_category=game;;;event_name=two");
    EXPECT_EQ(StoredLine(2), "event_category=game;;;event_name=three");

    // Even when the store was emptied under the running helper.
    engine::Prefs::DeleteAll();
    // With the store empty an id read from it would be 0 again and would overwrite "one"; the
    // helper must go on with 3.
    Log().LogEventAsync("four", "Game");
    EXPECT_EQ(StoredLine(2), "event_category=game;;;event_name=three");
    EXPECT_EQ(StoredLine(3), "event_category=game;;;event_name=four");

    StartRoot();
    Online();
    Log().SendCachedLog();
    // All four go out, so the reset has not made the helper skip the lines of the first run.
    ASSERT_TRUE(WaitFor([&] { return Uploads() == 4 && !Log().IsSending(); }));
    EXPECT_EQ(SentLines(),
              (std::vector<std::string>{
                  "event_category=game;;;event_name=one", "event_category=game;;;event_name=two",
                  "event_category=game;;;event_name=three", "event_category=game;;;event_name=four"}));
}

TEST_F(VtLogsHelperTest, AcceptedLinesWhoseDeleteWasLostAreRemovedAtStartNotSentAgain) {
    Offline();
    for (const char* name : {"a", "b", "c"}) Log().LogEventAsync(name, "Game");
    // Lines 0 and 1 were accepted, but their files survived (the deletes were lost).
    Log().SetOldestLogId(2);
    engine::Prefs::Save();
    Restart();
    StartRoot();
    RunFrames(1);
    ASSERT_TRUE(WaitFor([&] { return Uploads() == 1 && !Log().IsSending(); }));
    Settle();
    EXPECT_EQ(SentLines(), (std::vector<std::string>{"event_category=game;;;event_name=c"}));
    EXPECT_TRUE(PendingFiles().empty());
}

TEST_F(VtLogsHelperTest, AMissingFileIsSkipped) {
    Offline();
    for (const char* name : {"a", "b"}) Log().LogEventAsync(name, "Game");
    // Makes a gap at the very id where the sending is due to start, since OldestLogId is still 0.
    Vantor::FileHelper::DeleteFile(Vantor::Paths::DocumentsDirectory(), VtLogsHelper::FileNameOf(0));
    StartRoot();
    Online();
    Log().SendCachedLog();
    ASSERT_TRUE(WaitFor([&] { return Uploads() == 1 && !Log().IsSending(); }));
    EXPECT_EQ(SentLines()[0], "event_category=game;;;event_name=b");
    // The bound passes over the gap and the sent line alike, so it ends at LogId and the missing
    // file cannot hold up later triggers.
    EXPECT_EQ(Log().OldestLogId(), 2);
}

TEST_F(VtLogsHelperTest, TheFirstUploadFindsThePendingFilesWithoutWalkingEveryIdBetween) {
    // Ids far apart (lost ids after a crash, a store reset): the pending files are listed, not probed
    // one id after another across the gap.
    const std::string docs = Vantor::Paths::DocumentsDirectory();
    // The files are written directly, so no id is recorded anywhere but in their names. Trying
    // each id from 7 to 2000000000 would not finish within the wait below.
    for (const auto& [id, name] : std::vector<std::pair<int, std::string>>{{7, "near"}, {2000000000, "far"}})
        ASSERT_TRUE(Vantor::FileHelper::SaveFile(docs, VtLogsHelper::FileNameOf(id),
                                                 VtLogsHelper::LogData{"event_name=" + name}.ToString(), true));
    Restart();
    StartRoot();
    RunFrames(1);
    ASSERT_TRUE(WaitFor([&] { return Uploads() == 2 && !Log().IsSending(); }));
    EXPECT_EQ(SentLines(), (std::vector<std::string>{"event_name=near", "event_name=far"}));
    EXPECT_TRUE(PendingFiles().empty());
    // One past the highest file found, so a new line cannot land on an id that is in use; the
    // value still fits a 32-bit int.
    EXPECT_EQ(Log().LogId(), 2000000001);
    EXPECT_EQ(Log().OldestLogId(), 2000000001);
}

TEST_F(VtLogsHelperTest, UnsentLinesAreBoundedOldestDroppedFirstWithOneLogLine) {
    Offline();
    const int max = VtLogsHelper::MAX_PENDING_LINES;
    // Ids run from 0 to max + 9. Ten lines are over the limit, so 0 to 9 are dropped and e10
    // becomes the oldest.
    for (int i = 0; i < max + 10; ++i) Log().LogEventAsync("e" + std::to_string(i), "Game");
    EXPECT_EQ(PendingFiles().size(), size_t(max));
    for (int id = 0; id < 10; ++id) EXPECT_FALSE(FileExists(id)) << id;
    EXPECT_EQ(StoredLine(10), "event_category=game;;;event_name=e10");
    EXPECT_TRUE(FileExists(max + 9));
    EXPECT_EQ(Log().OldestLogId(), 10);
    EXPECT_EQ(LogLines().Count("unsent session-log lines"), 1u) << "one line, not one per dropped file";

    // Three starts offline, each adding lines: still bounded, and each start says so once.
    for (int start = 0; start < 3; ++start) {
        engine::Prefs::Save();
        Restart();
        Offline();
        StartRoot();
        RunFrames(1);
        for (const char* name : {"launch", "loading", "exit"}) Log().LogEventAsync(name, "Heartbeat");
    }
    EXPECT_EQ(PendingFiles().size(), size_t(max));
    // One from the first run and one from each of the three starts; the count spans Restart.
    EXPECT_EQ(LogLines().Count("unsent session-log lines"), 4u) << "one line per run that dropped lines";

    // Online again: what is kept goes out oldest first.
    Online();
    Log().SendCachedLog();
    // A full store goes out one request at a time, hence the longer limit for the wait.
    ASSERT_TRUE(WaitFor([&] { return Uploads() == size_t(max) && !Log().IsSending(); }, 60));
    const auto sent = SentLines();
    EXPECT_EQ(sent.front(), "event_category=game;;;event_name=e19");
    EXPECT_EQ(sent.back(), "event_category=heartbeat;;;event_name=exit");
    EXPECT_TRUE(PendingFiles().empty());
}
