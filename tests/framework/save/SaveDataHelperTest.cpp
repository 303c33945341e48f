/*
 * Tests the save store from its typed values down to the file on disk, and then its cloud copy.
 * The store keeps one document in memory. With a running root object, the sets of a frame are
 * gathered into one write at the next frame; without one, each set writes at once. Tests read the
 * file directly, damage it or swap the settings, and restart the world to see what a later launch
 * would load. The cloud tests use the fake server and need a login before anything is sent.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "framework/AES.h"
#include "framework/EventCenter.h"
#include "framework/Events.h"
#include "framework/GlobalContext.h"
#include "framework/MakerEndpoints.h"
#include "framework/Paths.h"
#include "framework/online/VtAuthentication.h"
#include "framework/save/SaveDataHelper.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Paths.h"
#include "platform/engine/Reset.h"
#include "platform/engine/SafeFile.h"
#include "tests/framework/online/OnlineWorld.h"
#include "tests/support/WorldFixture.h"

namespace {

namespace fs = std::filesystem;
using Vantor::Json;
using Vantor::SaveData;
using Vantor::SaveDataHelper;

// Thirty-two characters long, as is the other key used further down, so the two differ in content
// and not in length.
constexpr const char* CIPHER_KEY = "0123456789abcdefghijklmnopqrstuv";

// Reads in binary mode, so the text is compared byte for byte with no line ends changed. A file
// that cannot be opened gives an empty string.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class SaveDataHelperTest : public testsupport::WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        Install();
    }
    // Puts back what a reset of the world takes away: the settings and the event handler. It also
    // empties the event list, so counts start from zero after each restart. Setting cipher_ has no
    // effect until this runs again.
    void Install() {
        engine::Application::SetDebugBuildOverride(true);
        env_ = std::make_shared<Vantor::EnvironmentVariables>();
        env_->stringCipherKey = CIPHER_KEY;
        env_->encryptSaveData = cipher_;
        Vantor::GlobalContext::SetEnvironment(env_);
        events_.clear();
        // Keeps the key list of each announced save, so the tests can count the writes and see
        // which keys each of them covered.
        Vantor::EventCenter::RegisterEvent<Vantor::OnSaveFinishEvent>(
            [this](Vantor::OnSaveFinishEvent& e) { events_.push_back(e.keyList); });
    }
    // The root's presence decides when the store writes, so a test calls this only when it wants
    // sets to wait for the next frame.
    void StartRoot() { engine::GameObject::Create("Global Context").AddComponent<Vantor::GlobalContext>(); }
    // A later start of the app on the same data folder.
    void Restart() {
        engine::ResetWorld();
        // The reset world must be pointed at the same folder again, or the new store would not
        // find the files of the one before.
        engine::Paths::SetPersistentDataPath(DataDir());
        Install();
    }

    SaveDataHelper& Store() { return *SaveDataHelper::Instance(); }
    std::string FilePath() const { return Vantor::Paths::Combine(Vantor::Paths::DocumentsDirectory(), "saveData"); }
    std::string FileText() const { return ReadAll(FilePath()); }
    Json FileJson() const { return Json::parse(FileText()); }
    // Writes past the store and touches only the main file, so a backup made by the store stays as
    // it was.
    void WriteFile(const std::string& text) {
        fs::create_directories(Vantor::Paths::DocumentsDirectory());
        std::ofstream(FilePath(), std::ios::binary) << text;
    }
    // Finds the files set aside for damage by their name. The folder is listed in no fixed order,
    // so the tests read the first entry only after checking that there is exactly one.
    std::vector<std::string> DamagedCopies() const {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(Vantor::Paths::DocumentsDirectory()))
            if (e.path().filename().string().starts_with("saveData") &&
                e.path().filename().string().find(".damaged-") != std::string::npos)
                out.push_back(e.path().string());
        return out;
    }

    bool cipher_ = false;
    // Shared with the global context, so changing a field here alters the settings in use without
    // a restart.
    std::shared_ptr<Vantor::EnvironmentVariables> env_;
    // One entry for each announced save, holding its keys in the order they were set.
    std::vector<std::vector<std::string>> events_;
};

TEST_F(SaveDataHelperTest, EachTypeSurvivesARestart) {
    Store().SetBool("b", true);
    // The ends of the number ranges are the hard cases, because an int is stored as two numbers
    // that must add up again without overflow.
    Store().SetInt("i", std::numeric_limits<int>::min());
    Store().SetLong("l", std::numeric_limits<int64_t>::max());
    Store().SetFloat("f", 1.5f);
    Store().SetDouble("d", -2.25);
    Store().SetString("s", "text");
    Store().SetDateTime("t", *engine::DateTime::FromParts(2030, 1, 2));
    // Taken after the last set and before the restart; the next launch must report this time as
    // the one before it.
    const auto stamped = Store().LastUpdateTime();
    Restart();
    EXPECT_TRUE(Store().GetBool("b", false));
    EXPECT_EQ(Store().GetInt("i", 0), std::numeric_limits<int>::min());
    EXPECT_EQ(Store().GetLong("l", 0), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(Store().GetFloat("f", 0), 1.5f);
    EXPECT_EQ(Store().GetDouble("d", 0), -2.25);
    EXPECT_EQ(Store().GetString("s", ""), "text");
    EXPECT_EQ(Store().GetDateTime("t", {}), *engine::DateTime::FromParts(2030, 1, 2));
    EXPECT_EQ(Store().LastUpdateTimeBeforeLaunch(), stamped);
}

// An int is written as two numbers: "_key" holds the value plus a second number, and "__key" holds
// that second number. The value comes back as the first minus the second.
TEST_F(SaveDataHelperTest, ThePlainNumbersNeverStandInTheFile) {
    const std::vector<int> values = {0, 1, 77, 5000, 2147483647, -2147483648};
    for (size_t i = 0; i < values.size(); ++i) Store().SetInt("n" + std::to_string(i), values[i]);
    Json file = FileJson();
    for (size_t i = 0; i < values.size(); ++i) {
        const std::string key = "n" + std::to_string(i);
        SCOPED_TRACE(key);
        // Read as 64-bit numbers, so that the subtraction below cannot overflow at either end of
        // the int range.
        const int64_t sum = file.at("_" + key).get<int64_t>(), r = file.at("__" + key).get<int64_t>();
        // The sum may not equal the value, so the second number may not be 0.
        EXPECT_NE(sum, values[i]);
        EXPECT_EQ(sum - r, values[i]);
        // The second number is negative only for the largest int, where adding a positive one
        // would leave the int range. With -5, for example, 2147483647 is stored as 2147483642.
        EXPECT_EQ(r < 0, values[i] == 2147483647);
    }
}

TEST_F(SaveDataHelperTest, SetsOfOneFrameMakeOneWriteAtTheNextFrame) {
    StartRoot();
    RunFrames(2);
    // "a" is set three times, at positions 0, 3 and 9. The event must list each set with its
    // repeats and in order, while the document keeps only the last value, 9.
    const std::vector<std::string> keys = {"a", "b", "c", "a", "d", "e", "f", "g", "h", "a"};
    for (size_t i = 0; i < keys.size(); ++i) Store().SetInt(keys[i], static_cast<int>(i));
    EXPECT_TRUE(Store().IsScheduleSaving());
    EXPECT_FALSE(fs::exists(FilePath())) << "nothing is written in the frame of the sets";
    EXPECT_TRUE(events_.empty());

    RunFrames(1);
    ASSERT_EQ(events_.size(), 1u);
    EXPECT_EQ(events_[0], keys);
    EXPECT_FALSE(Store().IsScheduleSaving());
    EXPECT_TRUE(Store().CurrentSaveKeyList().empty());
    // Parses the file's text into a separate document, so the check sees what is on disk and not
    // what the store holds in memory.
    EXPECT_EQ(SaveData(FileText()).GetInt("a", -1), 9);

    RunFrames(3);
    EXPECT_EQ(events_.size(), 1u) << "no write without a change";

    // Deletes schedule a write but list no key; SaveImmediate writes at once and the pending task is then idle.
    Store().DeleteKey("b");
    Store().SaveImmediate();
    ASSERT_EQ(events_.size(), 2u);
    EXPECT_TRUE(events_[1].empty());
    // Lets the task scheduled by the delete have its turn. Its write was already done by
    // SaveImmediate, so no third event may appear.
    RunFrames(2);
    EXPECT_EQ(events_.size(), 2u);
    EXPECT_FALSE(SaveData(FileText()).HasKey("b"));
}

TEST_F(SaveDataHelperTest, WithoutARootEverySetWritesAtOnce) {
    Store().SetInt("a", 1);
    Store().SetInt("b", 2);
    ASSERT_EQ(events_.size(), 2u);
    // The second event lists only "b", which shows that the key list is emptied after each
    // successful write.
    EXPECT_EQ(events_[1], std::vector<std::string>{"b"});
    EXPECT_EQ(SaveData(FileText()).GetInt("b", 0), 2);
}

TEST_F(SaveDataHelperTest, ADroppedRootStillWritesThePendingSets) {
    StartRoot();
    RunFrames(1);
    Store().SetInt("late", 3);
    // The root goes away while the write is still waiting, so the task that would have done it
    // does not get its usual turn. The value must reach the file all the same.
    engine::GameObject::Destroy(Vantor::GlobalContext::Instance()->GetGameObject());
    RunFrames(2);
    EXPECT_EQ(SaveData(FileText()).GetInt("late", 0), 3);
    EXPECT_FALSE(Store().IsScheduleSaving());
}

TEST_F(SaveDataHelperTest, ASetInTheLastFrameIsWrittenWhenTheProgramQuits) {
    StartRoot();
    RunFrames(1);
    Store().SetInt("last", 5);
    ASSERT_TRUE(Store().IsScheduleSaving());
    // No frame runs between the set and the shutdown, so the shutdown itself has to bring the
    // pending write to disk.
    engine::Engine::Shutdown();
    EXPECT_EQ(SaveData(FileText()).GetInt("last", 0), 5);
    EXPECT_FALSE(Store().IsScheduleSaving());
}

TEST_F(SaveDataHelperTest, ARootThatRefusesTheWriteTaskNeitherLosesTheSetNorBlocksLaterOnes) {
    StartRoot();
    RunFrames(1);
    auto& root = Vantor::GlobalContext::Instance()->GetGameObject();
    root.SetActive(false);  // an inactive root starts no task
    Store().SetInt("refused", 1);
    EXPECT_FALSE(Store().IsScheduleSaving()) << "no write is left pending for a task that never runs";
    EXPECT_EQ(SaveData(FileText()).GetInt("refused", 0), 1) << "written at once instead";
    // The refused task still led to exactly one announced save, so listeners are told of the
    // direct write as well.
    ASSERT_EQ(events_.size(), 1u);

    root.SetActive(true);
    // If the refused write had left the store marked as scheduled, this set would wait for a task
    // that does not exist and never be written.
    Store().SetInt("later", 2);
    RunFrames(1);
    EXPECT_EQ(SaveData(FileText()).GetInt("later", 0), 2) << "a later set is not absorbed";
    EXPECT_EQ(events_.size(), 2u);
    EXPECT_FALSE(Store().IsScheduleSaving());
}

TEST_F(SaveDataHelperTest, AnEmptyCipherKeyNeverMeansAPlainFile) {
    // Changes the shared settings in place, so the cipher is on from the next write without a
    // restart.
    env_->encryptSaveData = true;
    Store().SetInt("coins", 5);
    const std::string enciphered = FileText();
    ASSERT_FALSE(enciphered.empty());
    env_->stringCipherKey = "";  // the settings lost their key; the cipher switch is still on
    Store().SetInt("coins", 7);
    Store().SetString("name", "Cy");
    // With the cipher on and no key, the write must fail rather than fall back to plain text, so
    // the file has to stay exactly as the last good write left it.
    EXPECT_EQ(FileText(), enciphered) << "the file keeps the last enciphered document";
    EXPECT_EQ(FileText().find("_coins"), std::string::npos);
    EXPECT_EQ(Store().GetInt("coins", 0), 7) << "the document in memory keeps the values";
    EXPECT_EQ(events_.size(), 1u) << "a write that did not happen announces nothing";
    EXPECT_TRUE(LogLines().Contains("File> SaveFile error", engine::LogLevel::Error));
    env_->stringCipherKey = CIPHER_KEY;
    Store().SetInt("coins", 8);
    EXPECT_EQ(events_.size(), 2u);
    // The name was set while no key was there. It is in the file now because a write saves the
    // whole document, not only the key that was just set.
    EXPECT_EQ(Store().FromSaveText(FileText())->GetString("name", ""), "Cy");
}

TEST_F(SaveDataHelperTest, DamagedFilesAreKeptAsideAndReplaced) {
    // Three kinds of damage: valid JSON that is no object, text that is no JSON, and an empty
    // file.
    for (const char* text : {"[1,2,3]", "plain words", ""}) {
        SCOPED_TRACE(text);
        Restart();
        // Removes what the round before left behind, so the empty document checked below cannot
        // come from an older save and the count of set-aside copies starts at zero.
        SaveDataHelper::DeleteSaveFile();
        for (const auto& p : DamagedCopies()) fs::remove(p);
        WriteFile(text);
        Restart();
        // Comes after the restart and before the first use of the store, so the one line counted
        // below belongs to the loading that this use sets off.
        LogLines().Clear();
        EXPECT_FALSE(Store().HasKey("x"));
        EXPECT_EQ(LogLines().Count(FilePath()), 1u) << "one line for the damage";
        EXPECT_EQ(Store().Data()->rawData.size(), 0u);
        ASSERT_EQ(DamagedCopies().size(), 1u);
        // The set-aside copy must hold the damaged text unchanged, so nothing is lost by starting
        // afresh.
        EXPECT_EQ(ReadAll(DamagedCopies()[0]), text);
        // A damaged file must not stop the store from working: the next set writes a good file in
        // its place.
        Store().SetInt("x", 4);
        EXPECT_EQ(SaveData(FileText()).GetInt("x", 0), 4);
    }
}

TEST_F(SaveDataHelperTest, AStoreWrittenOnceAlreadyHasABackupThatServesWhenTheFileIsDamaged) {
    Store().SetString("firstLaunch", "12-27-2026");  // the one write of a first launch
    // A single write must already leave a backup equal to the file; if the backup appeared only
    // with the second write, a first launch would have nothing to fall back on.
    EXPECT_EQ(ReadAll(engine::SafeFile::BackupPath(FilePath())), FileText());
    WriteFile("");  // emptied in place
    Restart();
    EXPECT_EQ(Store().GetString("firstLaunch", ""), "12-27-2026");
    EXPECT_EQ(DamagedCopies().size(), 1u);
}

TEST_F(SaveDataHelperTest, ADamagedFileFallsBackToTheCopyBeforeIt) {
    Store().SetInt("kept", 11);
    Store().SetInt("kept", 12);  // the first write is now the backup
    WriteFile("{\"_kept\":");   // torn by hand
    Restart();
    // The backup is one write older than the file, so the store returns to 11 and the 12 is lost
    // with the torn file.
    EXPECT_EQ(Store().GetInt("kept", 0), 11);
    EXPECT_EQ(DamagedCopies().size(), 1u);
}

TEST_F(SaveDataHelperTest, AnEncipheredFileCutShortOrUnderAnotherKeyFallsBackToTheCopyBeforeIt) {
    // The switch reaches the settings only through Install, so a restart must follow before the
    // first set.
    cipher_ = true;
    Restart();
    Store().SetInt("kept", 11);
    Store().SetInt("kept", 12);  // the first write is now the backup
    const std::string good = FileText();
    // Swaps the key just long enough to make a well-formed text that the real key cannot open.
    // ToSaveText only returns the text; the file is untouched.
    env_->stringCipherKey = "another key of thirty-two chars!";
    const std::string otherKey = Store().ToSaveText();
    env_->stringCipherKey = CIPHER_KEY;
    // Kept from before the loop, because loading a damaged file may change what is on disk. Each
    // round puts it back, so both start from the same backup holding 11.
    const std::string backup = ReadAll(engine::SafeFile::BackupPath(FilePath()));
    for (const auto& [name, damaged] : std::vector<std::pair<std::string, std::string>>{
             {"cut short", good.substr(0, good.size() / 2)}, {"another key", otherKey}}) {
        SCOPED_TRACE(name);
        for (const auto& p : DamagedCopies()) fs::remove(p);
        WriteFile(damaged);
        std::ofstream(engine::SafeFile::BackupPath(FilePath()), std::ios::binary) << backup;
        Restart();
        LogLines().Clear();
        EXPECT_EQ(Store().GetInt("kept", 0), 11);
        ASSERT_EQ(DamagedCopies().size(), 1u);
        EXPECT_EQ(ReadAll(DamagedCopies()[0]), damaged);
        EXPECT_EQ(LogLines().Count(FilePath()), 1u);
        // A failed decryption is part of the same damage, so it may not add a log line of its own
        // to the one counted above.
        EXPECT_FALSE(LogLines().Contains("Decrypt str"));
    }
    cipher_ = false;
}

TEST_F(SaveDataHelperTest, EncipheredFileHoldsTheDocumentsText) {
    cipher_ = true;
    Restart();
    Store().SetString("name", "Ada");
    const std::string file = FileText();
    EXPECT_TRUE(Vantor::AES::IsBase64String(file));
    EXPECT_EQ(file.find("Ada"), std::string::npos);
    // Takes the file apart step by step: deciphered, it must be exactly the document's serialized
    // text, with nothing added around it.
    EXPECT_EQ(Vantor::AES::Decrypt(file), Store().Data()->Serialize());
    EXPECT_EQ(Store().ToSaveText(), file);
    EXPECT_EQ(SaveDataHelper::FromSaveText(file)->GetString("name", ""), "Ada");
    Restart();
    EXPECT_EQ(Store().GetString("name", ""), "Ada");

    // A plain file still reads with the cipher on.
    SaveDataHelper::DeleteSaveFile();
    WriteFile(R"({"_plain":"yes"})");
    Restart();
    // Files written before the cipher was switched on must stay readable, so a plain document is
    // accepted as it is.
    EXPECT_EQ(Store().GetString("plain", ""), "yes");

    // An enciphered file read with the cipher off is not a document: the store starts empty.
    Store().SetString("name", "Bo");
    cipher_ = false;
    Restart();
    EXPECT_FALSE(Store().HasKey("name"));
}

TEST_F(SaveDataHelperTest, AFailedWriteAnnouncesNothingAndItsKeysWaitForTheNextWrite) {
    Store().SetInt("first", 1);
    ASSERT_EQ(events_.size(), 1u);
    // The file has to go first, because a folder cannot be created under a name that a file still
    // holds.
    engine::SafeFile::Delete(FilePath());
    fs::create_directories(FilePath());  // a folder where the file should be: writes fail
    Store().SetInt("second", 2);
    EXPECT_EQ(events_.size(), 1u);
    EXPECT_TRUE(LogLines().Contains("SaveFile error"));
    EXPECT_EQ(Store().GetInt("second", 0), 2) << "the document keeps the value";
    // The key stays listed after the failed write, so the next event that does go out can still
    // name it.
    EXPECT_EQ(Store().CurrentSaveKeyList(), std::vector<std::string>{"second"});

    fs::remove_all(FilePath());
    Store().SetInt("third", 3);
    ASSERT_EQ(events_.size(), 2u);
    // One event covers both keys: the one left over from the failed write, then the new one.
    EXPECT_EQ(events_[1], (std::vector<std::string>{"second", "third"}));
    EXPECT_EQ(SaveData(FileText()).GetInt("second", 0), 2);
}

TEST_F(SaveDataHelperTest, OverrideReplacesTheDocumentAndCallsBackAfterTheWrite) {
    StartRoot();
    RunFrames(1);
    Store().SetInt("old", 1);
    // Holds on to the old document, so the test can show later that changes go to the replacement
    // only.
    auto before = Store().Data();
    // The coins are stored in two parts, so 105 minus 5 gives the 100 that the callback looks for.
    auto replacement = std::make_shared<SaveData>(std::string(R"({"_coins":105,"__coins":5})"));
    int called = 0;
    bool fileHadItWhenCalled = false;
    Store().OverrideSaveData(replacement, [&] {
        ++called;
        // Reads the file inside the callback, because the order matters here: the new document
        // must be on disk before the caller is told.
        fileHadItWhenCalled = SaveData(FileText()).GetInt("coins", 0) == 100;
    });
    EXPECT_EQ(called, 0);
    RunFrames(1);
    EXPECT_EQ(called, 1);
    EXPECT_TRUE(fileHadItWhenCalled);
    EXPECT_FALSE(Store().HasKey("old"));
    // Compares the pointers: the store goes on with the very object it was given and not with a
    // copy, so a caller that keeps the pointer shares the live document.
    EXPECT_EQ(Store().Data(), replacement);

    Store().SetInt("after", 2);
    EXPECT_FALSE(before->HasKey("after")) << "the old document sees no later change";
    RunFrames(1);
    EXPECT_EQ(called, 1) << "the callback runs once";
}

TEST_F(SaveDataHelperTest, DeletingTheFileInAFrameWithASetLeavesAnEmptyDocumentAtTheNextFrame) {
    // Set before the root exists, so it is written at once and there is a file to delete.
    Store().SetInt("a", 1);
    StartRoot();
    RunFrames(1);
    Store().SetInt("b", 2);
    // The write for "b" is still waiting when the file is deleted. The delete also empties the
    // document, so the waiting write brings back neither key and leaves only an empty object.
    SaveDataHelper::DeleteSaveFile();
    EXPECT_FALSE(fs::exists(FilePath()));
    RunFrames(1);
    EXPECT_EQ(FileText(), "{}");
}

// --- The cloud copy ---

constexpr const char* LOGIN_PATH = Vantor::MakerEndpoints::AUTHENTICATION_LOGIN_WITH_UDID;
constexpr const char* GET_PATH = Vantor::MakerEndpoints::MULTIPLAYER_GET_USER_SHARE_DATA;
constexpr const char* UPDATE_PATH = Vantor::MakerEndpoints::MULTIPLAYER_UPDATE_USER_SHARE_DATA_LARGE;
using testsupport::FakeMakerServer;

// Runs the same store inside the online world, which brings the fake server and a root object of
// its own; no test here has to start one.
class CloudSaveTest : public testsupport::OnlineWorld {
protected:
    void SetUp() override {
        OnlineWorld::SetUp();
        engine::Application::SetDebugBuildOverride(true);
    }
    SaveDataHelper& Store() { return *SaveDataHelper::Instance(); }
    void LogIn() {
        // A user id and a token are enough for a session. The tests look for these two values
        // again in the requests the store sends.
        server_.OnCall(LOGIN_PATH, FakeMakerServer::Result({{"vtUserId", "u9"}, {"token", "tok9"}}));
        bool done = false;
        Vantor::VtAuthentication::Instance()->LoginWithUdid("dev", [&](const auto&) { done = true; });
        ASSERT_TRUE(WaitFor([&] { return done; }));
        ASSERT_TRUE(Vantor::VtAuthentication::Instance()->IsLogin());
    }
    // Downloads and answers whether the callback ran once, and with what.
    std::shared_ptr<SaveData> Download() {
        // Counts the calls as well as keeping the result, since a null document is a valid answer
        // for a failed download and could not be told from no answer at all.
        int calls = 0;
        std::shared_ptr<SaveData> got;
        Store().DownloadCloudSave([&](std::shared_ptr<SaveData> d) {
            ++calls;
            got = std::move(d);
        });
        EXPECT_TRUE(WaitFor([&] { return calls > 0; }));
        Settle(0.05);
        EXPECT_EQ(calls, 1);
        return got;
    }
};

TEST_F(CloudSaveTest, NothingIsSentWithoutAnAccount) {
    int calls = 0;
    Store().DownloadCloudSave([&](std::shared_ptr<SaveData> d) {
        ++calls;
        EXPECT_EQ(d, nullptr);
    });
    // No wait comes before this check: without a login the callback runs inside the call itself.
    EXPECT_EQ(calls, 1) << "answered at once";
    EXPECT_TRUE(LogLines().Contains("Vantor cloud save downloading failed, error = client is not logged in",
                                    engine::LogLevel::Error));
    Store().UploadCloudSave();
    Store().UploadCloudSaveImmediate();
    // The scheduled and the immediate upload each refuse and log on their own, which makes two
    // lines.
    EXPECT_EQ(LogLines().Count("Vantor cloud save uploading failed, error = client is not logged in"), 2u);
    Settle(0.1);
    // Counts the calls on all paths, so a login attempt made on the user's behalf would fail the
    // test as well.
    EXPECT_EQ(server_.CallCount(), 0u);
}

TEST_F(CloudSaveTest, DownloadAsksForTheAccountsOwnDataAndMakesADocument) {
    LogIn();
    // The document arrives in its stored form, where coins is 12 minus 2, so the check for 10
    // shows that the text was really parsed into a document.
    server_.OnCall(GET_PATH, FakeMakerServer::Result(Json::array(
                                 {{{"api", "largedata"}, {"userDataS3", R"({"_coins":12,"__coins":2})"}}})));
    auto got = Download();
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got->GetInt("coins", 0), 10);
    auto call = server_.LastCall();
    EXPECT_TRUE(call.signatureValid);
    EXPECT_EQ(call.Field("vtUserId"), "u9");
    EXPECT_EQ(call.Field("authToken"), "tok9");
    // The account asks for its own data, so the id asked about equals the id of the caller.
    EXPECT_EQ(call.Field("getDataForvtUserId"), "u9");
    EXPECT_EQ(call.Field("isFriends"), "1");
    EXPECT_FALSE(Store().HasKey("coins")) << "a download changes nothing by itself";

    server_.OnCall(GET_PATH, FakeMakerServer::Error("E_TOKEN", "expired"));
    // A failed download still calls back once, with a null pointer; callers have to check for it.
    EXPECT_EQ(Download(), nullptr);
    EXPECT_TRUE(LogLines().Contains("Vantor cloud save downloading failed, error = isSuccess=False"));
}

TEST_F(CloudSaveTest, UploadSendsThePlainDocumentOncePerFrame) {
    LogIn();
    server_.OnCall(UPDATE_PATH, FakeMakerServer::Result(Json::object()));
    Store().SetString("name", "Cy");
    // Two requests in one frame must become a single upload, in the same way that sets are
    // gathered into one write.
    Store().UploadCloudSave();
    Store().UploadCloudSave();
    EXPECT_TRUE(Store().IsScheduleUploadCloud());
    ASSERT_TRUE(WaitFor([&] { return server_.CallCount(UPDATE_PATH) > 0; }));
    // Leaves time for a second upload to reach the server, so the count of one is not taken too
    // early.
    Settle(0.1);
    EXPECT_EQ(server_.CallCount(UPDATE_PATH), 1u);
    EXPECT_FALSE(Store().IsScheduleUploadCloud());
    auto call = server_.LastCall();
    EXPECT_TRUE(call.signatureValid);
    EXPECT_EQ(call.Field("vtUserId"), "u9");
    // The upload is the document's serialized text, the same form that a download parses.
    EXPECT_EQ(call.Field("userDataS3"), Store().Data()->Serialize()) << "plain, whatever the file's cipher";
    EXPECT_EQ(SaveData(call.Field("userDataS3")).GetString("name", ""), "Cy");

    server_.OnCall(UPDATE_PATH, FakeMakerServer::Error("E_FULL", "quota"));
    // Sends without waiting for a frame. The upload has no callback, so the log is where its
    // failure shows.
    Store().UploadCloudSaveImmediate();
    ASSERT_TRUE(WaitFor([&] { return LogLines().Contains("Vantor cloud save uploading failed, error = "); }));
}

TEST_F(CloudSaveTest, AnUploadTheRootRefusesIsSentAtOnceAndBlocksNoLaterOne) {
    LogIn();
    server_.OnCall(UPDATE_PATH, FakeMakerServer::Result(Json::object()));
    Store().SetString("name", "Cy");
    auto& root = Vantor::GlobalContext::Instance()->GetGameObject();
    root.SetActive(false);
    // An inactive root starts no task, so this upload cannot wait for the next frame and has to go
    // out directly.
    Store().UploadCloudSave();
    EXPECT_FALSE(Store().IsScheduleUploadCloud()) << "no upload is left pending for a task that never runs";
    root.SetActive(true);
    Settle(0.1);
    // Asks again with the root active. A mark left over from the refused upload would make the
    // store take this one for already scheduled.
    Store().UploadCloudSave();
    ASSERT_TRUE(WaitFor([&] { return server_.CallCount(UPDATE_PATH) > 0; }));
    EXPECT_FALSE(Store().IsScheduleUploadCloud());
}

}  // namespace
