/*
 * Checks how the player profile is loaded, changed, announced and saved, and how the high scores
 * build on it. Tests write JSON to the profile file before Load, or compare the profile in memory
 * with what Stored reads back from disk. Load runs Initialize and then InitializeUserData; until
 * both have run, getters give fallbacks and a push writes nothing. Bus messages are queued, so a
 * test runs a frame before it counts them in seen_. The high-score fixture extends the profile
 * fixture and seeds two songs, because the high-score manager needs a loaded profile.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "framework/EnvironmentVariables.h"
#include "framework/GlobalContext.h"
#include "game/foundation/MessageBus.h"
#include "game/player/GameManager.h"
#include "game/player/HighScoreManager.h"
#include "game/player/ProfileHelper.h"
#include "platform/engine/JsonRecord.h"
#include "platform/engine/Paths.h"
#include "platform/engine/Resources.h"
#include "tests/support/WorldFixture.h"

namespace {

using engine::LogLevel;
using Nuvo::Keyrun::GameManager;
using Nuvo::Keyrun::HighScoreManager;
using Nuvo::Keyrun::ProfileHelper;
using Nuvo::Keyrun::ScoreItemModel;
using Nuvo::Keyrun::ScoreType;
using Nuvo::Utils::MessageBus::Message;
using Nuvo::Utils::MessageBus::MessageBus;
using Nuvo::Utils::MessageBus::MessageBusType;

// Gives each test a profile path inside the fixture's data folder, an assets folder of its own and
// a record of the bus messages it receives.
class ProfileHelperTest : public testsupport::WorldFixture {
protected:
    // The environment and the bus are set up before the game configuration loads, and the guest
    // maximum is overwritten after that load so the loaded value cannot replace it. Five differs
    // from the fallback of 20, which lets a test tell which of the two MaxLife used.
    void SetUp() override {
        WorldFixture::SetUp();
        assets_ = engine::Paths::MakeTempFolder("keyrun-profile-assets");
        engine::Resources::SetSearchPaths({assets_});
        Vantor::GlobalContext::SetEnvironment(std::make_shared<Vantor::EnvironmentVariables>());
        MessageBus::Instance()->Initialize();
        GameManager::Instance()->LoadGameConfigDataFromLocal();
        GameManager::Instance()->configs->maxLifeGuestUser = 5;
        // The callbacks keep just the message type, in order of delivery. They capture this, so
        // they are valid only as long as the fixture lives.
        for (auto type : {MessageBusType::LifeChanged, MessageBusType::DiamondChanged,
                          MessageBusType::UserPlayRecordChanged})
            MessageBus::Instance()->Subscribe(type,
                                              [this](const Message& m) { seen_.push_back(m.messageType); });
    }
    // The base fixture is torn down before the assets folder goes. The error_code overload keeps a
    // failed removal from throwing out of the teardown.
    void TearDown() override {
        WorldFixture::TearDown();
        std::error_code ec;
        std::filesystem::remove_all(assets_, ec);
    }
    std::string ProfilePath() const { return DataDir() + "/lkh456"; }
    // The flag is checked right after the call, with no frame run in between, so the load has to
    // call back before InitializeUserData returns. A failed ASSERT leaves just this helper; the
    // calling test goes on.
    void Load() {
        ProfileHelper::Instance()->Initialize(nullptr);
        bool completed = false;
        ProfileHelper::Instance()->InitializeUserData([&](bool ok) { completed = ok; });
        ASSERT_TRUE(completed);
    }
    // Parses the file itself instead of asking the profile, so a value that changed in memory but
    // was not saved shows up as a difference. EXPECT is needed here because ASSERT cannot be used
    // in a function that returns a value.
    UserDataModel Stored() {
        std::ifstream in(ProfilePath());
        UserDataModel stored;
        EXPECT_TRUE(engine::FromJsonText(std::string(std::istreambuf_iterator<char>(in), {}), stored));
        return stored;
    }
    // Counts since the test began or since seen_ was last cleared, not since the last frame.
    size_t Seen(MessageBusType type) const { return std::count(seen_.begin(), seen_.end(), type); }
    ProfileHelper* Profile() { return ProfileHelper::Instance(); }
    std::string assets_;
    std::vector<MessageBusType> seen_;
};

// Load is left out on purpose. The list of high scores is null in this state, so callers have to
// check it, and the missing file at the end shows that neither the setter nor the push wrote
// anything.
TEST_F(ProfileHelperTest, BeforeTheStartUpLoadGettersAnswerFallbacksAndSettersDoNothing) {
    EXPECT_EQ(Profile()->CurrentLife(), 0);
    EXPECT_EQ(Profile()->MaxLife(), 20);
    EXPECT_EQ(Profile()->ListHighScore(), nullptr);
    Profile()->SetCurrentLife(3);
    Profile()->PushUserData(true);
    EXPECT_TRUE(LogLines().Contains("Trying to push null data. No-go.", LogLevel::Warning));
    EXPECT_FALSE(std::filesystem::exists(ProfilePath()));
}

TEST_F(ProfileHelperTest, AMissingFileGivesANewProfileWith20LivesAnd20Diamonds) {
    Load();
    EXPECT_TRUE(Profile()->IsUserDataInitialized());
    // The 20 starting lives stand although the guest maximum is 5: loading does not cut lives down
    // to the maximum.
    EXPECT_EQ(Profile()->CurrentLife(), 20);
    EXPECT_EQ(Profile()->CurrentDiamond(), 20);
    // After the load the configuration's guest maximum applies.
    EXPECT_EQ(Profile()->MaxLife(), 5);
}

TEST_F(ProfileHelperTest, ADamagedProfileIsKeptAsideAndANewOneCompletesTheStep) {
    // The text stops where the value of diamond should follow, and there is no .bak file beside
    // it. With nothing to restore, the step still completes, with a new profile of 20 diamonds.
    std::ofstream(ProfilePath()) << "{\"life\": 3, \"diamond\":";
    Load();
    EXPECT_TRUE(LogLines().Contains("Could not de-serialize user data...", LogLevel::Error));
    EXPECT_TRUE(Profile()->IsUserDataInitialized());
    EXPECT_EQ(Profile()->CurrentDiamond(), 20);
    // What follows the prefix is not fixed by the test, so names are matched by their start: rfind
    // with position 0 can match nowhere but at the beginning.
    bool keptAside = false;
    for (const auto& entry : std::filesystem::directory_iterator(DataDir()))
        if (entry.path().filename().string().rfind("lkh456.damaged-", 0) == 0) keptAside = true;
    EXPECT_TRUE(keptAside);
}

TEST_F(ProfileHelperTest, AStoredProfileIsReadBack) {
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // Load opens the same file.
    std::ofstream(ProfilePath())
        << R"({"life": 2, "diamond": 99, "listBoughtSongs": ["a"], "dataVersion": 6})";
    Load();
    EXPECT_EQ(Profile()->CurrentLife(), 2);
    EXPECT_EQ(Profile()->CurrentDiamond(), 99);
    EXPECT_EQ(Profile()->ListBoughtSongs(), std::vector<std::string>{"a"});
}

TEST_F(ProfileHelperTest, LivesChangesSaveAndAnnounceButAnUnchangedValueDoesNothing) {
    Load();
    // A new profile already has 20 lives. Setting 20 again therefore causes no save, no message
    // and no log line, which the three checks below confirm after a frame has run.
    Profile()->SetCurrentLife(20);
    RunFrames(1);
    EXPECT_FALSE(std::filesystem::exists(ProfilePath()));
    EXPECT_EQ(Seen(MessageBusType::LifeChanged), 0u);
    EXPECT_FALSE(LogLines().Contains("Setting lives to"));

    // Above the maximum is stored as given.
    Profile()->SetCurrentLife(30);
    // oldLife holds the value from before the change, so 20 here while the current value is 30.
    EXPECT_EQ(Profile()->oldLife, 20);
    EXPECT_TRUE(LogLines().Contains("Setting lives to 30"));
    // No frame has run since the setter, so outside a run the save happens inside the call itself.
    // This is the profile's first save, and it carries version 1.
    EXPECT_EQ(Stored().life, 30);
    EXPECT_EQ(Stored().dataVersion, 1);
    EXPECT_EQ(Seen(MessageBusType::LifeChanged), 0u);  // queued, not yet delivered
    RunFrames(1);
    EXPECT_EQ(Seen(MessageBusType::LifeChanged), 1u);
}

TEST_F(ProfileHelperTest, DuringARunChangesAreAnnouncedButNotWritten) {
    Load();
    std::string scene = "MainGame";
    // Both hooks are static and capture a local by reference. They have to be set back to null
    // before the test returns, or they would refer to a string that no longer exists.
    ProfileHelper::isPlayScreenCurrent = [&scene] { return scene == "MainGame"; };
    ProfileHelper::isSplashScreenCurrent = [&scene] { return scene == "SplashScreen"; };
    // With the play screen current, both setters still queue their messages but put off the save.
    // The changed flag remembers that the file is behind.
    Profile()->SetCurrentLife(19);
    Profile()->SetCurrentDiamond(25);
    RunFrames(1);
    EXPECT_FALSE(std::filesystem::exists(ProfilePath()));
    EXPECT_EQ(Seen(MessageBusType::LifeChanged), 1u);
    EXPECT_EQ(Seen(MessageBusType::DiamondChanged), 1u);
    EXPECT_TRUE(Profile()->IsUserDataChanged());
    // The push task waits while the play or splash screen is current, then writes both and clears the flag.
    Profile()->StartCoroutine(Profile()->CheckPushUserData());
    RunFrames(3);
    EXPECT_FALSE(std::filesystem::exists(ProfilePath()));
    scene = "SplashScreen";
    RunFrames(3);
    EXPECT_FALSE(std::filesystem::exists(ProfilePath()));
    scene = "HomeUI";
    // Neither the play nor the splash screen is current now, so two frames are enough for the
    // waiting task to write life 19 and diamond 25 together.
    RunFrames(2);
    EXPECT_FALSE(Profile()->IsUserDataChanged());
    EXPECT_EQ(Stored().life, 19);
    EXPECT_EQ(Stored().diamond, 25);
    ProfileHelper::isPlayScreenCurrent = nullptr;
    ProfileHelper::isSplashScreenCurrent = nullptr;
}

TEST_F(ProfileHelperTest, CountdownStampAndAdPauseAreKeptWithoutSaving) {
    Load();
    // Neither setter saves, so both values exist in memory alone until something pushes the
    // profile. The explicit push below is what brings them into the file.
    Profile()->SetLastLifeCountdownUnixTimeStamp(1234.5);
    Profile()->SetTimeToResumeAds(77);
    EXPECT_EQ(Profile()->LastLifeCountdownUnixTimeStamp(), 1234.5);
    EXPECT_EQ(Profile()->TimeToResumeAds(), 77);
    EXPECT_FALSE(std::filesystem::exists(ProfilePath()));
    Profile()->PushUserData(true);
    EXPECT_EQ(Stored().timeStartCountdown, 1234.5);
    EXPECT_EQ(Stored().timeToResumeAds, 77);
}

// Starts from a stored profile with two songs, chosen so that clamping matters: song a holds 5
// stars, more than the three that count.
class HighScoreManagerTest : public ProfileHelperTest {
protected:
    // The base SetUp provides the data folder, and the file has to exist before Load reads it. The
    // high-score manager is left uninitialized so that a test can look at its state before
    // Initialize.
    void SetUp() override {
        ProfileHelperTest::SetUp();
        std::ofstream(ProfilePath())
            << R"({"listHighscore": [)"
               R"({"itemName": "a", "highestScore": 10, "highestStar": 5, "highestCrown": 1},)"
               R"({"itemName": "b", "highestScore": 3, "highestStar": 2, "highestCrown": 2}]})";
        Load();
    }
    HighScoreManager* Scores() { return HighScoreManager::Instance(); }
};

TEST_F(HighScoreManagerTest, TotalsClampStarsToThreeAndCountCrownsAsStored) {
    EXPECT_EQ(Scores()->GetHighScore("a", ScoreType::Score), 0);  // before Initialize
    Scores()->Initialize();
    // Song a counts 3 of its 5 stars and b counts 2, which gives 5. Crowns are not clamped: 1 + 2
    // gives 3. The profile reports the same star total as the manager.
    EXPECT_EQ(Scores()->TotalStars(), 5);
    EXPECT_EQ(Scores()->TotalCrowns(), 3);
    EXPECT_EQ(Profile()->TotalStars(), 5);
    EXPECT_EQ(Scores()->GetHighScore("a", ScoreType::Score), 10);
    EXPECT_EQ(Scores()->GetHighScore("b", ScoreType::Crown), 2);
    EXPECT_EQ(Scores()->GetHighScore("none", ScoreType::Star), 0);
}

TEST_F(HighScoreManagerTest, OnlyAHigherValueReplacesABestAndANewSongAlwaysGetsAnEntry) {
    Scores()->Initialize();
    // Delivers whatever is still queued from the set-up and then forgets it, so the counts below
    // belong to the updates of this test.
    RunFrames(1);
    seen_.clear();
    // An equal score is not an improvement: 10 against the stored 10 is refused, 11 is taken.
    EXPECT_FALSE(Scores()->UpdateHighScore("a", 10, ScoreType::Score));
    EXPECT_TRUE(Scores()->UpdateHighScore("a", 11, ScoreType::Score));
    EXPECT_EQ(Scores()->GetHighScore("a", ScoreType::Score), 11);
    // A song without an entry gets one even for a score of 0, and the call reports true. The
    // second 0 meets the stored 0 and is refused. The new entry goes to the end of the list.
    EXPECT_TRUE(Scores()->UpdateHighScore("song", 0, ScoreType::Score));
    EXPECT_FALSE(Scores()->UpdateHighScore("song", 0, ScoreType::Score));
    EXPECT_EQ(Profile()->ListHighScore()->back().itemName, "song");
    RunFrames(1);
    EXPECT_EQ(Seen(MessageBusType::UserPlayRecordChanged), 0u);  // scores alone change no total

    // Raising b from 2 to 3 stars lifts the total from 5 to 6, and the new song c adds a crown, 3
    // to 4. Each change of a total sends one message, so two arrive.
    EXPECT_TRUE(Scores()->UpdateHighScore("b", 3, ScoreType::Star));
    EXPECT_EQ(Scores()->TotalStars(), 6);
    EXPECT_TRUE(Scores()->UpdateHighScore("c", 1, ScoreType::Crown));
    EXPECT_EQ(Scores()->TotalCrowns(), 4);
    RunFrames(2);
    EXPECT_EQ(Seen(MessageBusType::UserPlayRecordChanged), 2u);
}

TEST_F(ProfileHelperTest, HighScoresNeedALoadedProfile) {
    // Load has not run here, so Initialize finds no profile and logs a warning.
    HighScoreManager::Instance()->Initialize();
    EXPECT_TRUE(LogLines().Contains(
        "Could not initialize high-score manager if player profile has not been initialized first",
        LogLevel::Warning));
}

}  // namespace

// A damaged profile (truncated, garbage, empty) is kept aside and the copy before the last save comes back.
TEST_F(ProfileHelperTest, ADamagedProfileIsReadFromItsBackupAndKeptAside) {
    // The three cases stand for a save cut short, bytes that are no JSON, and a file of no length.
    // The last shows that an empty file counts as damaged, not as missing.
    const std::vector<std::pair<const char*, std::string>> damages = {
        {"truncated", "{\"life\": 3, \"diamond\":"}, {"garbage", "\x01\xff\x7f garbage"}, {"empty", ""}};
    for (const auto& [name, bytes] : damages) {
        SCOPED_TRACE(name);
        // The folder is emptied for each case. Otherwise the file set aside by the case before
        // would be counted too, and keptAside would reach 2 in the second round.
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(DataDir()))
            std::filesystem::remove(entry.path(), ec);
        std::ofstream(ProfilePath() + ".bak") << R"({"life": 4, "diamond": 32, "dataVersion": 7})";
        // Binary mode writes the bytes exactly as given.
        std::ofstream(ProfilePath(), std::ios::binary) << bytes;
        Load();
        EXPECT_EQ(Profile()->CurrentDiamond(), 32);
        EXPECT_EQ(Profile()->CurrentLife(), 4);
        // This error is logged when no backup can stand in, as in the earlier test without a .bak
        // file. Here the backup supplies life 4 and diamond 32, so the line must be absent.
        EXPECT_FALSE(LogLines().Contains("Could not de-serialize user data...", LogLevel::Error));
        int keptAside = 0;
        for (const auto& entry : std::filesystem::directory_iterator(DataDir()))
            if (entry.path().filename().string().rfind("lkh456.damaged-", 0) == 0) ++keptAside;
        EXPECT_EQ(keptAside, 1);
    }
}
