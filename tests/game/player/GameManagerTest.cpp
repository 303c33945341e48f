/*
 * Exercises GameManager at three levels, each with its own fixture. GameManagerTest puts shipped
 * files into a temporary resource folder and checks what the local load steps make of them.
 * GameManagerBusTest also starts the message bus and the profile, so that announced messages reach
 * their handlers when frames run. GameManagerDownloadTest serves versions, configuration and
 * catalogue from an HTTP server of its own and checks what each refresh answers, keeps in memory
 * and writes to the data folder. Order matters in the tests: versions are loaded before the
 * catalogue, which takes its version number from them.
 */
#include <gtest/gtest.h>

#include "platform/engine/render/FontLibrary.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "framework/EnvironmentVariables.h"
#include "framework/GlobalContext.h"
#include "game/foundation/FileUtilities.h"
#include "game/foundation/MessageBus.h"
#include "game/play/LevelDataModel.h"
#include "game/player/GameManager.h"
#include "game/player/ProfileHelper.h"
#include "platform/engine/Application.h"
#include "platform/engine/Camera.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/JsonRecord.h"
#include "platform/engine/Paths.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Time.h"
#include "platform/ui/Label.h"
#include "tests/support/HttpServer.h"
#include "tests/support/WorldFixture.h"

namespace {

using engine::LogLevel;
using Nuvo::Keyrun::GameDataModel;
using Nuvo::Keyrun::GameManager;
using Nuvo::Keyrun::ProfileHelper;
using Nuvo::Keyrun::SongItemType;
using Nuvo::Keyrun::StoreDataModel;
using Nuvo::Utils::MessageBus::Message;
using Nuvo::Utils::MessageBus::MessageBus;
using Nuvo::Utils::MessageBus::MessageBusType;

// Rows appended to this header need thirteen cells, with an empty one for a value left out, as in
// "1,a,b,u,1,s,0,0,120,480,1,,0". The closing newline lets a row follow directly.
constexpr const char* HEADER =
    "ID,name,author,songURL,fileVersion,storeID,price,starsToUnlock,maxBPM,tickPerTile,speedModifier,"
    "speedPerStar,type\n";

// The temporary folder is the single resource search path, so a test finds just the shipped files
// it wrote itself with Asset or Flight; a file it does not write counts as not shipped.
class GameManagerTest : public testsupport::WorldFixture {
protected:
    // The base fixture goes first because it sets up the world whose resource paths and
    // environment are then replaced here.
    void SetUp() override {
        WorldFixture::SetUp();
        assets_ = engine::Paths::MakeTempFolder("keyrun-store-assets");
        engine::Resources::SetSearchPaths({assets_});
        Vantor::GlobalContext::SetEnvironment(std::make_shared<Vantor::EnvironmentVariables>());
    }
    void TearDown() override {
        WorldFixture::TearDown();
        // The error_code overload keeps a failed removal from throwing out of the teardown.
        std::error_code ec;
        std::filesystem::remove_all(assets_, ec);
    }
    // Creates the parent folders first, so that a name such as "Fonts/fontLatin.ttf" works. The
    // stream is a temporary that closes at the end of its statement, so the file is complete on
    // return, and a second call with the same name replaces the text.
    void Asset(const std::string& name, const std::string& text) {
        std::filesystem::create_directories(std::filesystem::path(assets_ + "/" + name).parent_path());
        std::ofstream(assets_ + "/" + name, std::ios::binary) << text;
    }
    // Wraps the rows in the envelope of the remote table. Rows are JSON objects separated by
    // commas, without a comma after the last one. The table still has to be reloaded before they
    // take effect.
    void Flight(const std::string& rows) {
        Asset("flight.txt",
              R"({"status":"ok","result":{"flight":0,"summaryData":[)" + rows + R"(]},"timestamp":0})");
    }
    // A file that does not exist reads as an empty string, so a missing file shows up as a failed
    // parse or search in the calling test.
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    GameManager* Store() { return GameManager::Instance(); }
    std::string assets_;
};

// The file names are fixed strings under the data folder. Changing one would leave the data of
// existing installations under the old name, so they are spelled out here instead of being taken
// from the constants.
TEST_F(GameManagerTest, CreationFixesPathsInTheDataFolderAndKeepsTheScreenAwakeAt60Fps) {
    auto* store = Store();
    EXPECT_EQ(store->FilePath(GameManager::GAME_STATE_DATA_FILE), DataDir() + "/gf0gf9h8");
    EXPECT_EQ(store->FilePath(GameManager::USER_DATA_FILE), DataDir() + "/lkh456");
    EXPECT_EQ(engine::Application::TargetFrameRate(), 60);
    EXPECT_EQ(engine::Application::SleepTimeout(), engine::Application::NEVER_SLEEP);
}

TEST_F(GameManagerTest, InitializeSetsTheSolidCameraToClearNothing) {
    // The camera has to be in the scene before Initialize runs, since that call is what changes
    // its clear flags.
    auto& object = engine::GameObject::Create("SolidCamera");
    auto& camera = object.AddComponent<engine::Camera>();
    Store()->Initialize();
    EXPECT_EQ(camera.ClearFlags(), engine::CameraClearFlags::Nothing);
    EXPECT_EQ(MessageBus::Instance()->ListenerCount(MessageBusType::GameDataChanged), 1u);
    Store()->Initialize();  // subscribes once
    EXPECT_EQ(MessageBus::Instance()->ListenerCount(MessageBusType::GameDataChanged), 1u);
}

// Loading raises the count and saving stores it. The first pass finds no file and ends at 1; the
// second reads that 1 back and ends at 2.
TEST_F(GameManagerTest, EveryStartRaisesTheStoredStartCount) {
    for (int start = 1; start <= 2; ++start) {
        Store()->LoadLocalGameData();
        Store()->SaveGameData();
        EXPECT_EQ(Store()->gameData->numStart, start);
    }
    GameDataModel stored;
    ASSERT_TRUE(engine::FromJsonText(Read(DataDir() + "/gf0gf9h8"), stored));
    EXPECT_EQ(stored.numStart, 2);
    EXPECT_TRUE(LogLines().Contains("No local game data found, creating new one..."));
}

// The text is cut off after a readable numStart of 7. The new record ends at 1, which shows that
// nothing is salvaged from a text that fails to parse as a whole.
TEST_F(GameManagerTest, ADamagedGameStateFileIsKeptAsideAndANewRecordStarts) {
    std::ofstream(DataDir() + "/gf0gf9h8") << "{\"numStart\": 7, broken";
    Store()->LoadLocalGameData();
    ASSERT_TRUE(Store()->gameData);
    EXPECT_EQ(Store()->gameData->numStart, 1);
    Store()->SaveGameData();
    bool keptAside = false;
    // The name carries a suffix after "damaged-", so only its start is compared: rfind with
    // position 0 matches at the very beginning or not at all.
    for (const auto& entry : std::filesystem::directory_iterator(DataDir()))
        if (entry.path().filename().string().rfind("gf0gf9h8.damaged-", 0) == 0) keptAside = true;
    EXPECT_TRUE(keptAside);
    GameDataModel stored;
    ASSERT_TRUE(engine::FromJsonText(Read(DataDir() + "/gf0gf9h8"), stored));
    EXPECT_EQ(stored.numStart, 1);
}

TEST_F(GameManagerTest, VersionsAndConfigurationFallBackToNewRecords) {
    // An unreadable file has to give a usable record with store at 0, not a null pointer, because
    // later steps read the version from it.
    Asset("version.json", "not json");
    Store()->LoadLocalGameVersions();
    ASSERT_TRUE(Store()->versionsData);
    EXPECT_EQ(Store()->versionsData->store, 0);
    // No "config" asset and no remote table: the record's defaults with the four remote defaults.
    Store()->LoadGameConfigDataFromLocal();
    // Runs after the local load because it puts the remote values on top of the record already in
    // configs.
    Store()->LoadGameConfigDataFromFlights();
    ASSERT_TRUE(Store()->configs);
    EXPECT_EQ(Store()->configs->secondsPerLife, 600);
    EXPECT_EQ(Store()->configs->dailyRewardLivesList, (std::vector<int>{0, 0, 0, 3, 3, 4, 5}));
    EXPECT_EQ(Store()->configs->dailyRewardCoinsList, (std::vector<int>{5, 7, 9, 0, 5, 7, 10}));
    EXPECT_EQ(Store()->configs->defaultSpeedTable,
              (std::vector<float>{1.0f, 1.1f, 1.25f, 1.5f, 1.8f, 0.05f}));
}

TEST_F(GameManagerTest, TheRemoteTableOverridesFourFieldsOfTheShippedConfiguration) {
    // The shipped secondsPerLife of 1 is there to be overridden: 300 from the remote row must win,
    // while the two other members have no remote row and stay at 5 and 3.
    Asset("config.json", R"({"maxLifeGuestUser": 5, "secondsPerLife": 1, "videoAdsReward": 3})");
    // One row sets one value. The dataValue text holds the key and the value as name=value pairs,
    // each closed by a semicolon, and a list is written with commas inside the value.
    Flight(R"({"dataType":"GameConfig","dataValue":"pk_key=SecondsToLifeRegen;value=300;"},)"
           R"({"dataType":"GameConfig","dataValue":"pk_key=DailyRewardCoins;value=1,2,3;"})");
    // The rows were written after the fixture had set up the environment, so the table is read
    // again before the configuration asks for it.
    Vantor::GlobalContext::Flight().ReloadFlightData();
    Store()->LoadGameConfigDataFromLocal();
    Store()->LoadGameConfigDataFromFlights();
    auto& config = *Store()->configs;
    EXPECT_EQ(config.maxLifeGuestUser, 5);
    EXPECT_EQ(config.videoAdsReward, 3);
    EXPECT_EQ(config.secondsPerLife, 300);
    EXPECT_EQ(config.dailyRewardCoinsList, (std::vector<int>{1, 2, 3}));
    // Neither the shipped file nor the remote table names this list, so the built-in remote
    // default fills it.
    EXPECT_EQ(config.dailyRewardLivesList, (std::vector<int>{0, 0, 0, 3, 3, 4, 5}));
}

// The type cell picks the extra list: 1 goes to the hot songs, 2 to the new ones, and 5 stays in
// the full list alone. Four data rows give three songs, because the short row is dropped without
// failing the rest.
TEST_F(GameManagerTest, TheCatalogueIsReadByColumnNameIntoItsThreeLists) {
    // Columns in another order, one extra column, one short row.
    Asset("store.csv",
          "type,extra,storeID,name,author,songURL,fileVersion,ID,price,starsToUnlock,maxBPM,tickPerTile,"
          "speedModifier,speedPerStar\n"
          "1,x,s1,One,A,http://a/1.mid,3,11,50,2,120,240,1.5,\"1,2\"\n"
          "2,x,s2,Two,B,http://a/2.mid,1,12,0,0,90,480,1,\n"
          "0,short row\n"
          "5,x,s3,Three,C,http://a/3.mid,1,13,0,0,100,480,0.5,\n");
    Asset("version.json", R"({"store": 9})");
    Store()->LoadLocalGameVersions();
    Store()->LoadStoreDataFromLocal();
    auto& store = *Store()->storeData;
    EXPECT_EQ(store.version, 9);
    ASSERT_EQ(store.listAllSongs.size(), 3u);
    ASSERT_EQ(store.listHotSongs.size(), 1u);
    ASSERT_EQ(store.listNewSongs.size(), 1u);
    // The lists hold pointers, so equality here means that the hot list and the full list share
    // one song object, and a change made through one is seen through the other.
    EXPECT_EQ(store.listHotSongs[0], store.listAllSongs[0]);
    EXPECT_EQ(store.listNewSongs[0], store.listAllSongs[1]);
    const auto& one = *store.listAllSongs[0];
    EXPECT_EQ(one.ID, 11);
    EXPECT_EQ(one.name, "One");
    EXPECT_EQ(one.storeID, "s1");
    EXPECT_EQ(one.version, 3);
    // Some columns land in members of another name: price in pricePrimary, starsToUnlock in
    // levelToUnlock and fileVersion in version.
    EXPECT_EQ(one.pricePrimary, 50);
    EXPECT_EQ(one.levelToUnlock, 2);
    EXPECT_FLOAT_EQ(one.maxBPM, 120.0f);
    EXPECT_EQ(one.tickPerTile, 240);
    EXPECT_FLOAT_EQ(one.speedModifier, 1.5f);
    EXPECT_TRUE(one.speedPerStar.empty());
    EXPECT_EQ(one.type, SongItemType::Hot);
    // A number without a list of its own is kept as it stands, so the check compares the integer.
    EXPECT_EQ(static_cast<int>(store.listAllSongs[2]->type), 5);
}

// A header without rows is a valid catalogue: the lists are empty, yet the version from
// version.json is still taken over.
TEST_F(GameManagerTest, AHeaderOnlyCatalogueGivesEmptyListsWithTheVersion) {
    Asset("store.csv", HEADER);
    Asset("version.json", R"({"store": 4})");
    Store()->LoadLocalGameVersions();
    Store()->LoadStoreDataFromLocal();
    EXPECT_TRUE(Store()->storeData->listAllSongs.empty());
    EXPECT_TRUE(Store()->storeData->listHotSongs.empty());
    EXPECT_EQ(Store()->storeData->version, 4);
}

// A catalogue that cannot be read is an error in the log and an empty catalogue, never a stalled step.
TEST_F(GameManagerTest, ABrokenCatalogueIsLoggedAndLeavesAnEmptyCatalogue) {
    // Pairs a catalogue text with a part of the error it must log. One bad cell is enough to lose
    // the whole catalogue, unlike a short row, which is merely left out.
    struct Case {
        std::string csv;
        std::string logged;
    };
    // The first case gives 120.5 for maxBPM, which is refused although the member is a float,
    // since the cell must be an integer. The second header lacks two columns, and the message
    // names speedModifier. The third has a letter for the ID.
    const std::vector<Case> cases = {
        {std::string(HEADER) + "1,a,b,u,1,s,0,0,120.5,480,1,,0\n", "\"maxBPM\" is not an integer: \"120.5\""},
        {"ID,name,author,songURL,fileVersion,storeID,price,starsToUnlock,maxBPM,tickPerTile,type\n"
         "1,a,b,u,1,s,0,0,120,480,0\n",
         "the catalogue has no column \"speedModifier\""},
        {std::string(HEADER) + "x,a,b,u,1,s,0,0,120,480,1,,0\n", "\"ID\" is not an integer"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.logged);
        // Cleared for each case, so that a matching line must come from this load and not from an
        // earlier one.
        LogLines().Clear();
        Asset("store.csv", c.csv);
        // Dropping the record first makes the check after the load prove that a new, empty
        // catalogue was created.
        Store()->storeData.reset();
        Store()->LoadStoreDataFromLocal();
        ASSERT_TRUE(Store()->storeData);
        EXPECT_TRUE(Store()->storeData->listAllSongs.empty());
        EXPECT_TRUE(LogLines().Contains(c.logged, LogLevel::Error));
        EXPECT_TRUE(LogLines().Contains("Could not de-serialize store data", LogLevel::Warning));
    }
    // Empty text has no header to read, so parsing reports failure by its result, without the
    // loading step around it.
    StoreDataModel untouched;
    EXPECT_FALSE(GameManager::ParseStoreData("", untouched));
}

TEST_F(GameManagerTest, WithoutTheShippedCatalogueTheCatalogueIsEmpty) {
    Store()->LoadStoreDataFromLocal();
    ASSERT_TRUE(Store()->storeData);
    EXPECT_TRUE(Store()->storeData->listAllSongs.empty());
}

TEST_F(GameManagerTest, ShippedAchievementTablesAreHandedOverButNotCopiedToTheDevice) {
    Asset("achievementProperties.csv", "a,b\n");
    Asset("achievement.csv", "c,d\n");
    Store()->LoadLocalAchievementData();
    bool done = false;
    // The error callback is null in both calls, so even the call without the shipped table must
    // finish through the first callback.
    Store()->RefreshAchievementData([&] { done = true; }, nullptr);
    EXPECT_TRUE(done);
    EXPECT_FALSE(std::filesystem::exists(DataDir() + "/kjh34jh5"));
    EXPECT_FALSE(std::filesystem::exists(DataDir() + "/544jk6kh7"));
    // Without the shipped tables the step still completes, with a warning.
    std::filesystem::remove(assets_ + "/achievement.csv");
    // Reset so that the flag can only come from the second call.
    done = false;
    Store()->RefreshAchievementData([&] { done = true; }, nullptr);
    EXPECT_TRUE(done);
    EXPECT_TRUE(LogLines().Contains("Can't read achievement data from resource =.=", LogLevel::Warning));
}

TEST_F(GameManagerTest, LocalizationBytesComeFromTheShippedTable) {
    bool done = false;
    Store()->RefreshLocalizationData([&] { done = true; }, nullptr);
    EXPECT_TRUE(done);
    EXPECT_TRUE(LogLines().Contains("Could not load localization data", LogLevel::Warning));
    Asset("Localization.csv", "KEY,English\nhi,Hello\n");
    // Runs without either callback, so the step must test them before calling and still fill
    // LocalizationData.
    Store()->RefreshLocalizationData(nullptr, nullptr);
    // The member holds raw bytes, so a string is built from them; the comparison also shows that
    // line ends and commas arrive unchanged.
    EXPECT_EQ(std::string(Store()->LocalizationData.begin(), Store()->LocalizationData.end()),
              "KEY,English\nhi,Hello\n");
}

TEST_F(GameManagerTest, TheFontFollowsTheLanguageName) {
    // Nothing installed stands for the fonts unless a test says so: fonts come from the resources.
    auto& fonts = engine::FontLibrary::Shared();
    // The three names are mapped to families that do not exist, which makes the result the same on
    // a machine that has such fonts installed.
    fonts.Map(GameManager::FONT_RESOURCE_JAPANESE, "keyrun-missing-family-ja");
    fonts.Map(GameManager::FONT_RESOURCE_KOREAN, "keyrun-missing-family-ko");
    fonts.Map(GameManager::FONT_RESOURCE_DEFAULT, "keyrun-missing-family-latin");
    Asset("Fonts/fontLatin.ttf", "font");
    Store()->SetupGameFont("English (United Kingdom)");
    // The reference is the resource path without the file extension, while the asset on disk
    // carries ".ttf".
    EXPECT_EQ(ui::Label::ReferenceFont(), "Fonts/fontLatin");
    // No Japanese font shipped or installed: an error, nothing changes.
    Store()->SetupGameFont("Japanese");
    EXPECT_TRUE(LogLines().Contains("Can't load Japanese font from resource. No text will be shown",
                                    LogLevel::Error));
    EXPECT_EQ(ui::Label::ReferenceFont(), "Fonts/fontLatin");
    Asset("Fonts/fontKorean.ttf", "font");
    Store()->SetupGameFont("Korean");
    EXPECT_EQ(ui::Label::ReferenceFont(), "Fonts/fontKorean");
    // A language none of the words name changes nothing.
    Store()->SetupGameFont("ChineseSimplified");
    EXPECT_EQ(ui::Label::ReferenceFont(), "Fonts/fontKorean");
}

TEST_F(GameManagerTest, AnInstalledFontServesALanguageWithoutAShippedFile) {
    auto& fonts = engine::FontLibrary::Shared();
    // Depends on the machine, so the test is skipped where no such face is installed. The fonts
    // keep their usual mapping here, unlike in the test before.
    if (!fonts.IsInstalled(GameManager::FONT_RESOURCE_JAPANESE)) GTEST_SKIP() << "no Japanese face installed";
    Store()->SetupGameFont("Japanese");
    EXPECT_EQ(ui::Label::ReferenceFont(), "Fonts/fontJapanese");
    EXPECT_FALSE(LogLines().Contains("Can't load Japanese font from resource. No text will be shown"));
}

// Brings the manager to the state of a running game, with a bus, game data, configuration, session
// and profile, so that messages have listeners and records to work on.
class GameManagerBusTest : public GameManagerTest {
protected:
    void SetUp() override {
        GameManagerTest::SetUp();
        // The bus is started before the manager and the profile, and the game data is loaded
        // before Initialize, so that a handler finds its record when the first message arrives.
        MessageBus::Instance()->Initialize();
        Store()->LoadLocalGameData();
        Store()->Initialize();
        Store()->LoadGameConfigDataFromLocal();
        Store()->sessionData = std::make_shared<Nuvo::Keyrun::SessionDataModel>();
        ProfileHelper::Instance()->Initialize(nullptr);
        ProfileHelper::Instance()->InitializeUserData(nullptr);
    }
    // Uses EXPECT because ASSERT returns without a value and cannot be used in a function that
    // returns one. On a missing or unreadable file the caller gets a default record and the test
    // is already marked as failed.
    UserDataModel StoredProfile() {
        UserDataModel stored;
        EXPECT_TRUE(engine::FromJsonText(Read(DataDir() + "/lkh456"), stored));
        return stored;
    }
};

TEST_F(GameManagerBusTest, ChangeMessagesWriteTheirFilesWhenTheBusDrains) {
    MessageBus::Annouce(std::make_shared<Message>(MessageBusType::UserDataChanged));
    // Announcing only queues the message: the file appears once a frame has run, so code that
    // needs the data on disk cannot count on it right after the call.
    EXPECT_FALSE(std::filesystem::exists(DataDir() + "/lkh456"));
    RunFrames(1);
    EXPECT_EQ(StoredProfile().dataVersion, 1);

    auto level = std::make_shared<Nuvo::Keyrun::LevelDataModel>();
    level->songData = std::make_shared<Nuvo::Keyrun::SongDataModel>();
    level->songData->storeID = "song-7";
    Store()->sessionData->currentLevel = level;
    Store()->StoreLastPlayLevel();
    // The session changes at once, while the song ID reaches the file with the next frame. The ID
    // is the storeID of the level's song, so both have to be set beforehand.
    EXPECT_EQ(Store()->sessionData->lastLevel, level);
    RunFrames(1);
    GameDataModel stored;
    ASSERT_TRUE(engine::FromJsonText(Read(DataDir() + "/gf0gf9h8"), stored));
    EXPECT_EQ(stored.lastPlaySongID, "song-7");
}

// Here dataVersion counts the writes: a pause takes it from 0 to 2 and the resume to 4. The file
// is already there when the call returns, without running a frame.
TEST_F(GameManagerBusTest, EachPauseOrResumeWritesTheProfileTwice) {
    Store()->OnApplicationPause(true);
    EXPECT_EQ(StoredProfile().dataVersion, 2);
    Store()->OnApplicationPause(false);
    EXPECT_EQ(StoredProfile().dataVersion, 4);
}

TEST_F(GameManagerBusTest, AVideoRewardAddsTheConfiguredDiamonds) {
    Store()->configs->videoAdsReward = 4;
    // The message without data is skipped with the warning checked below; the other two carry a
    // bool. The last checks compare the balance in memory and in the file, so the reward must be
    // saved too.
    MessageBus::Annouce(std::make_shared<Message>(MessageBusType::RewardVideoDiamond));
    MessageBus::Annouce(std::make_shared<Message>(MessageBusType::RewardVideoDiamond, false));
    MessageBus::Annouce(std::make_shared<Message>(MessageBusType::RewardVideoDiamond, true));
    RunFrames(2);
    EXPECT_TRUE(LogLines().Contains("Null data in video reward event, skip processing", LogLevel::Warning));
    EXPECT_EQ(ProfileHelper::Instance()->CurrentDiamond(), 24);
    EXPECT_EQ(StoredProfile().diamond, 24);
}

}  // namespace

// --- Download path ---

namespace {

// Replaces the shipped files with routes on a server owned by the fixture. Each test points the
// manager's addresses at a good route, at "/broken" or at a route that does not exist, to choose
// how the refresh ends.
class GameManagerDownloadTest : public GameManagerTest {
protected:
    void SetUp() override {
        GameManagerTest::SetUp();
        auto env = std::make_shared<Vantor::EnvironmentVariables>();
        env->assetDatabasePassword = "abc1234";
        Vantor::GlobalContext::SetEnvironment(env);
        server_.Get("/version.json", testsupport::Reply::Json(R"({"config":7,"store":9})"));
        // The configuration carries the address of the catalogue, which is known only once the
        // server runs, so the text is put together here.
        server_.Get("/config.json", testsupport::Reply::Json(R"({"videoAdsReward":33,"storeDataURL":")" +
                                                              server_.Url("/store.csv") + R"("})"));
        // One song of type 1 and one of type 2 give a full list of two and a hot list of one.
        server_.Get("/store.csv", testsupport::Reply::Ok(std::string(HEADER) +
                                                        "1,Ode,Beethoven,u,1,s1,0,0,120,240,1.0,,1\n"
                                                        "2,Elise,Beethoven,u,1,s2,5,2,100,240,1.0,,2\n"));
        // The download itself succeeds and the parsing fails, which is a different path from
        // "/missing", where the request fails.
        server_.Get("/broken", testsupport::Reply::Ok("not a record"));
        Store()->gameVersionURL = server_.Url("/version.json");
        Store()->configURL = server_.Url("/config.json");
    }
    void TearDown() override {
        // Reachability is static state that a test may have left at not reachable, so it is put
        // back before the rest is torn down.
        engine::Application::SetInternetReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
        GameManagerTest::TearDown();
    }
    static void Offline() { engine::Application::SetInternetReachability(engine::NetworkReachability::NotReachable); }

    // What one refresh answered.
    struct Answer {
        // A count and not a flag, so that a callback run twice would be noticed.
        int completes = 0;
        bool changed = false;
        std::vector<std::string> errors;
        // Either kind of answer ends the wait, so an unexpected error fails the test's checks at
        // once instead of using up the time limit.
        bool Done() const { return completes > 0 || !errors.empty(); }
    };
    std::shared_ptr<Answer> Versions() {
        // Both callbacks hold the answer by shared pointer, so one that arrives after the wait has
        // given up still writes to live memory. The other two helpers do the same.
        auto a = std::make_shared<Answer>();
        Store()->RefreshGameVersionsData([a] { ++a->completes; }, [a](std::string e) { a->errors.push_back(e); });
        WaitFor([a] { return a->Done(); }, 5);
        return a;
    }
    std::shared_ptr<Answer> Config() {
        auto a = std::make_shared<Answer>();
        // The comma joins two steps in one statement: count the completion, then keep whether
        // anything changed.
        Store()->RefreshGameConfigData([a](bool c) { ++a->completes, a->changed = c; },
                                       [a](std::string e) { a->errors.push_back(e); });
        WaitFor([a] { return a->Done(); }, 5);
        return a;
    }
    // Takes the address from configs, so a test sets storeDataURL, and the store version that
    // makes a refresh necessary, before calling this.
    std::shared_ptr<Answer> Catalogue() {
        auto a = std::make_shared<Answer>();
        Store()->RefreshStoreData([a](bool c) { ++a->completes, a->changed = c; },
                                  [a](std::string e) { a->errors.push_back(e); });
        WaitFor([a] { return a->Done(); }, 5);
        return a;
    }
    std::string DeviceFile(const char* name) { return Read(Store()->FilePath(name)); }

    testsupport::HttpServer server_;
};

}  // namespace

// With a record in hand a failed refresh still completes, so start-up can go on with old data;
// without one the same failure has to be reported as an error. Each of the three failures,
// offline, failed request and unreadable text, has its own message.
TEST_F(GameManagerDownloadTest, VersionsAreDownloadedWrittenAndKeptLocalOnFailure) {
    auto a = Versions();
    EXPECT_EQ(a->completes, 1);
    EXPECT_EQ(Store()->versionsData->config, 7);
    EXPECT_EQ(Store()->versionsData->store, 9);
    EXPECT_NE(DeviceFile(GameManager::GAME_VERSION_DATA_FILE).find("\"config\":7"), std::string::npos);
    EXPECT_TRUE(LogLines().Contains("Successfully download game versions from the internet"));

    // A record in hand: failures keep it.
    Store()->gameVersionURL = server_.Url("/missing");
    a = Versions();
    EXPECT_EQ(a->completes, 1);
    EXPECT_TRUE(LogLines().Contains("Failed to download game versions data from the Internet, using local one"));
    Offline();
    a = Versions();
    EXPECT_EQ(a->completes, 1);
    EXPECT_TRUE(LogLines().Contains("Can not connect to the Internet, using local game version data"));

    // No record: each failure is an error.
    Store()->versionsData = nullptr;
    EXPECT_EQ(Versions()->errors, std::vector<std::string>{"Fail to initial game version file"});
    engine::Application::SetInternetReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    a = Versions();
    ASSERT_EQ(a->errors.size(), 1u);
    // Only the start of the message is compared, because what follows it depends on how the
    // request failed.
    EXPECT_EQ(a->errors[0].rfind("Error trying to download game versions data \n ", 0), 0u);
    Store()->gameVersionURL = server_.Url("/broken");
    EXPECT_EQ(Versions()->errors, std::vector<std::string>{"Error trying to parse game version data \n "});
    // An unreadable answer must not leave a half-filled record behind.
    EXPECT_EQ(Store()->versionsData, nullptr);
}

// A refresh is needed when the config number in the versions record differs from configVersion.
// With 7 on both sides it completes with false, and the request count of 0 shows that the server
// was not asked.
TEST_F(GameManagerDownloadTest, TheConfigurationIsTakenOnlyForANewVersion) {
    Store()->versionsData = std::make_shared<Nuvo::Keyrun::GameVersionModel>();
    Store()->versionsData->config = 7;
    Store()->configs->configVersion = 7;
    auto a = Config();
    EXPECT_EQ(a->completes, 1);
    EXPECT_FALSE(a->changed);
    EXPECT_EQ(server_.RequestCount(), 0u);
    EXPECT_TRUE(LogLines().Contains("No changed in game config version, skipping updates..."));

    Store()->configs->configVersion = 0;  // needed
    Offline();
    EXPECT_EQ(Config()->errors, std::vector<std::string>{"Fail to load configuration file"});
    engine::Application::SetInternetReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    a = Config();
    EXPECT_EQ(a->completes, 1);
    EXPECT_TRUE(a->changed);
    EXPECT_EQ(Store()->configs->videoAdsReward, 33);
    // The downloaded text has no configVersion, so the 7 is taken from the versions record.
    // Without that step the next refresh would download the same text again.
    EXPECT_EQ(Store()->configs->configVersion, 7);
    EXPECT_NE(DeviceFile(GameManager::GAME_CONFIG_FILE).find("\"videoAdsReward\":33"), std::string::npos);
    EXPECT_TRUE(LogLines().Contains("New game config data loaded, version: 7"));

    // A newer version whose text does not read keeps the record taken.
    Store()->versionsData->config = 8;
    Store()->configURL = server_.Url("/broken");
    a = Config();
    // Unlike the offline case above, this failure ends in a completion with false, and the values
    // of version 7 stay in use.
    EXPECT_EQ(a->completes, 1);
    EXPECT_FALSE(a->changed);
    EXPECT_EQ(Store()->configs->videoAdsReward, 33);
    EXPECT_TRUE(LogLines().Contains("Could not de-serialize game data downloaded from server"));
}

// Walks through one catalogue's life: no configuration, first download, same version, unreadable
// newer version, and the same unreadable text without songs to fall back on.
TEST_F(GameManagerDownloadTest, TheCatalogueIsParsedIntoTheStoreAndWritten) {
    Store()->configs = nullptr;
    EXPECT_EQ(Catalogue()->errors, std::vector<std::string>{"Config is null"});
    Store()->configs = std::make_shared<Nuvo::Keyrun::GameConfigModel>();
    Store()->configs->storeDataURL = server_.Url("/store.csv");
    Store()->versionsData->store = 9;
    auto a = Catalogue();
    EXPECT_EQ(a->completes, 1);
    EXPECT_TRUE(a->changed);
    ASSERT_EQ(Store()->storeData->listAllSongs.size(), 2u);
    EXPECT_EQ(Store()->storeData->listHotSongs.size(), 1u);
    EXPECT_EQ(Store()->storeData->version, 9);
    // The catalogue is also stored on the device, so a song name from the downloaded text must be
    // found in the file.
    EXPECT_NE(DeviceFile(GameManager::STORE_DATA_FILE).find("Elise"), std::string::npos);
    // Unchanged version: skipped.
    a = Catalogue();
    EXPECT_FALSE(a->changed);
    EXPECT_TRUE(LogLines().Contains("No changes to store data, skipping updates..."));

    // A newer catalogue that does not read: the songs in hand stay.
    Store()->versionsData->store = 10;
    Store()->configs->storeDataURL = server_.Url("/broken");
    a = Catalogue();
    EXPECT_EQ(a->completes, 1);
    EXPECT_FALSE(a->changed);
    EXPECT_EQ(Store()->storeData->listAllSongs.size(), 2u);
    // With no songs it is needed: an error.
    Store()->storeData = nullptr;
    EXPECT_EQ(Catalogue()->errors, std::vector<std::string>{"Error trying to parse store data"});
}
