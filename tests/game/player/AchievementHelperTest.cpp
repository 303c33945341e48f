/*
 * Checks the achievement helper from two sides: its static report entries, which do nothing, and
 * the engine behind it, which counts properties, unlocks achievements and pays claims. The engine
 * tests feed CSV rows one at a time into the helper, properties first and achievements next, and
 * then call DoInitialize to build the engine from them. From there a changed property can meet a
 * condition, which unlocks the achievement and marks the session and the helper as changed. The
 * loaded models sit in static lists, reached through the class and not through one helper. Dump
 * and restore are tested as text going out and rows coming back in.
 */
#include <gtest/gtest.h>

#include "game/player/AchievementHelper.h"
#include "platform/engine/GameObject.h"
#include "tests/support/WorldFixture.h"

namespace {

class AchievementHelperTest : public testsupport::WorldFixture {};

// With no helper in the world, the static entries have no instance to work on. They must still
// return normally, and the two dumps give an empty string.
TEST_F(AchievementHelperTest, ReportsDoNothingAndNeverFailAlsoWithoutAHelper) {
    ASSERT_EQ(AchievementHelper::Instance(), nullptr);
    AchievementHelper::InitializeWithCSV("", "");
    AchievementHelper::LogAchievement("songFinish", 1);
    AchievementHelper::RestoreAchievementDataFromDump("a", "b");
    AchievementHelper::ResetAchievementsWithTag("daily");
    EXPECT_EQ(AchievementHelper::DumpCurrentProperties(), "");
    EXPECT_EQ(AchievementHelper::DumpUnlockedAndClaimedAchievements(), "");
}

TEST_F(AchievementHelperTest, TheInstanceIsTheHelperCreatedLastUntilItIsDestroyed) {
    auto& first = engine::GameObject::Create("first").AddComponent<AchievementHelper>();
    EXPECT_EQ(AchievementHelper::Instance(), &first);
    auto& second = engine::GameObject::Create("second").AddComponent<AchievementHelper>();
    EXPECT_EQ(AchievementHelper::Instance(), &second);
    // Destroying the newest helper clears the instance. It does not fall back to the first one,
    // although that object still exists. The frame run in between lets the destruction take
    // effect.
    engine::GameObject::Destroy(second.GetGameObject());
    RunFrames(1);
    EXPECT_EQ(AchievementHelper::Instance(), nullptr);
}

}  // namespace

#include <memory>
#include <string>
#include <vector>

#include "game/foundation/CSVReader.h"
#include "game/foundation/MessageBus.h"
#include "game/player/GameManager.h"
#include "game/player/SessionDataModel.h"
#include "platform/engine/Resources.h"

namespace {

using Nuvo::Keyrun::AchievementType;

// Gives each test a world with one helper and fresh session data. The helper pointer is borrowed:
// the component belongs to its game object.
class AchievementEngineHelperTest : public testsupport::WorldFixture {
protected:
    AchievementHelper* helper = nullptr;

    void SetUp() override {
        WorldFixture::SetUp();
        helper = &engine::GameObject::Create("helper").AddComponent<AchievementHelper>();
        // Unlocking sets needAttentionAchievement on the session data, so a session model must be
        // in place before a test triggers an unlock.
        Nuvo::Keyrun::GameManager::Instance()->sessionData = std::make_shared<Nuvo::Keyrun::SessionDataModel>();
    }

    // Passes each CSV row with its index to the helper's line readers, as row 0 is the header.
    // DoInitialize comes last because it works on what both tables have left in the lists.
    void LoadTables(const std::string& properties, const std::string& achievements) {
        CSVReader::LoadFromString(properties, [this](int i, const std::vector<std::string>& f) {
            helper->InitPropertyDataLineRead(i, f);
        });
        CSVReader::LoadFromString(achievements, [this](int i, const std::vector<std::string>& f) {
            helper->InitAchievementDataLineRead(i, f);
        });
        helper->DoInitialize();
    }

    void LoadShipped() {
        auto properties = engine::Resources::LoadText("achievementProperties");
        auto achievements = engine::Resources::LoadText("achievement");
        ASSERT_TRUE(properties && achievements);
        LoadTables(*properties, *achievements);
    }

    Achievement::AchievementManager& Engine() { return helper->AchievementManager(); }
};

TEST_F(AchievementEngineHelperTest, TheShippedTablesLoadAndDriveUnlocks) {
    LoadShipped();
    EXPECT_EQ(AchievementHelper::listProperties().size(), 13u);
    EXPECT_EQ(AchievementHelper::listAchievements().size(), 13u);
    // The two groups make up the whole table: 10 one-time and 3 daily achievements are the 13
    // counted above.
    EXPECT_EQ(helper->GetListAchievements(AchievementType::Once).size(), 10u);
    EXPECT_EQ(helper->GetListAchievements(AchievementType::RepeatDaily).size(), 3u);
    auto explorer = Engine().GetAchievement("explorer");
    ASSERT_TRUE(explorer);
    EXPECT_TRUE(explorer->IsHidden());
    EXPECT_TRUE(explorer->IsActive());
    EXPECT_EQ(explorer->Data->listReward, (std::vector<Achievement::AchievementRewardModel>{{"diamond", 3}}));

    auto* session = Nuvo::Keyrun::GameManager::Instance()->SessionData();
    // One finished song is enough for first_song, while song_fan needs 25 and so stands at 1/25,
    // or 0.04.
    Engine().IncreaseAchievementProperty("songFinish", 1, false);
    EXPECT_EQ(*helper->GetUnlockedAchievements(), std::vector<std::string>{"first_song"});
    EXPECT_TRUE(session->needAttentionAchievement);
    EXPECT_TRUE(helper->IsDataChanged);
    EXPECT_TRUE(LogLines().Contains("OnAchievementUnlocked"));
    EXPECT_FLOAT_EQ(helper->GetAchievementProgress("song_fan"), 1.0f / 25.0f);
}

TEST_F(AchievementEngineHelperTest, DoInitializeTwiceStillReportsAnUnlockOnce) {
    LoadShipped();
    // LoadShipped has already initialised once. If the second call hooked up the unlock report
    // again, the single unlock below would be logged twice.
    helper->DoInitialize();
    Engine().SetPropertyValue("checkNewGame", 1);
    EXPECT_EQ(LogLines().Count("OnAchievementUnlocked"), 1u);
}

TEST_F(AchievementEngineHelperTest, ClaimPaysOnceAndAnnouncesOnce) {
    LoadShipped();
    // The bus is initialised before the subscription, so that the handler is in place when the
    // claim sends its message.
    Nuvo::Utils::MessageBus::MessageBus::Instance()->Initialize();
    int announced = 0;
    Nuvo::Utils::MessageBus::MessageBus::Instance()->Subscribe(
        Nuvo::Utils::MessageBus::MessageBusType::AchievementDataChanged,
        Nuvo::Utils::MessageBus::MessageBus::Handler([&](const Nuvo::Utils::MessageBus::Message&) { ++announced; }));
    auto model = Engine().GetAchievement("never_give_up")->Data;
    int paid = 0;
    // The helper hands the rewards to this callback and leaves the paying to it. Here their values
    // are only added up, so a second payment would show as 6 instead of 3.
    auto pay = [&](const std::vector<Achievement::AchievementRewardModel>& rewards) {
        for (auto& r : rewards) paid += r.value;
    };
    helper->ClaimAchievement(model, pay);
    // Frames run after each claim so that an announcement has time to arrive; without them a
    // second one could be missed by the count.
    RunFrames(2);
    helper->ClaimAchievement(model, pay);
    RunFrames(2);
    EXPECT_TRUE(model->isClaimed);
    EXPECT_EQ(paid, 3);
    EXPECT_EQ(announced, 1);
}

TEST_F(AchievementEngineHelperTest, DumpWritesEveryModelInTheBracketForm) {
    LoadTables("ID,initValue,tag\nx,0,\ny,0,\n",
               "ID,title,description,icon,condition,reward,isActive,isHidden,tag\n"
               "a,Alpha,\"One, two\",i,x=3;y>1,diamond:2;life:1,1,,\n"
               "b,Beta,B,i,,,,1,daily\n");
    Engine().MarkAchievementAsUnlocked("b");
    const std::string dump = helper->DumpAchievements();
    // Each pair of the input turns into a bracketed list: x=3 becomes ["x","=",3], and diamond:2
    // becomes [2,"diamond"], with the value first. The CSV quoting doubles the inner quotes. Flags
    // are written as x or left empty, so the row of b shows hidden and unlocked but not active.
    EXPECT_EQ(dump,
              "ID,title,description,conditions,rewards,ishidden,isactive,isunlocked,isclaimed\n"
              "a,Alpha,\"One, two\",\"[[\"\"x\"\",\"\"=\"\",3],[\"\"y\"\",\"\">\"\",1]]\","
              "\"[[2,\"\"diamond\"\"],[1,\"\"life\"\"]]\",,x,,\n"
              "b,Beta,B,\"[]\",\"[]\",x,,x,\n");

    // The dump reads back as an achievement table of the same content.
    AchievementHelper::listAchievements().clear();
    std::vector<std::vector<std::string>> rows;
    CSVReader::LoadFromString(dump, [&](int, const std::vector<std::string>& f) { rows.push_back(f); });
    ASSERT_EQ(rows.size(), 3u);
    // The dump has no icon column and orders its flags differently, so the row is put together
    // again in table order. Index 1 marks it as a data row, and the condition and reward fields go
    // in unchanged, in bracket form.
    helper->InitAchievementDataLineRead(1, {rows[1][0], rows[1][1], rows[1][2], "i", rows[1][3], rows[1][4], "1", ""});
    ASSERT_EQ(AchievementHelper::listAchievements().size(), 1u);
    const auto& back = AchievementHelper::listAchievements()[0];
    EXPECT_EQ(back->description, "One, two");
    ASSERT_EQ(back->listConditions->size(), 2u);
    EXPECT_EQ((*back->listConditions)[1]->expressionString, ">");
    EXPECT_EQ(back->listReward.size(), 2u);
}

TEST_F(AchievementEngineHelperTest, UnreadableRowsAreSkippedWithAWarning) {
    // Every bad row has its own defect: x starts with a word, bad1 compares with a word, bad2 has
    // a reward without an amount, and short ends after the condition. One bad row must not stop
    // the rows after it, so y and good still load.
    LoadTables("ID,initValue,tag\nx,zero,\ny,2,\n",
               "ID,title,description,icon,condition,reward,isActive,isHidden\n"
               "bad1,T,D,i,x>=two,diamond:1,1,\n"
               "bad2,T,D,i,y=1,diamond,1,\n"
               "short,T,D,i,y=1\n"
               "good,T,D,i,y=3,life:1,1,\n");
    EXPECT_EQ(Engine().PropertyIds(), std::vector<std::string>{"y"});
    EXPECT_EQ(Engine().AchievementIds(), std::vector<std::string>{"good"});
    EXPECT_TRUE(LogLines().Contains("unreadable condition: x>=two"));
    EXPECT_TRUE(LogLines().Contains("unreadable reward: diamond"));
}

TEST_F(AchievementEngineHelperTest, DumpLinesRestoreValuesAndFlags) {
    LoadShipped();
    // Index 0 is skipped whatever it contains: songFinish stays 0 although this row names it with
    // 99.
    helper->RestorePropertyDumpLineRead(0, {"songFinish", "99"});  // header
    // A restored value is checked against the conditions like a counted one: 1200 hits unlock
    // thousand_notes, with no flag row for it.
    helper->RestorePropertyDumpLineRead(1, {"totalNoteHit", "1200"});
    // The fields after the id are unlocked and claimed, set by x and unset when empty. So marathon
    // comes back unlocked with its reward open, and encore comes back claimed.
    helper->RestoreAchievementDumpLineRead(1, {"marathon", "x", ""});
    helper->RestoreAchievementDumpLineRead(1, {"encore", "x", "x"});
    EXPECT_EQ(Engine().GetPropertyValue("songFinish"), 0);
    EXPECT_EQ(Engine().GetPropertyValue("totalNoteHit"), 1200);
    EXPECT_TRUE(Engine().GetAchievement("thousand_notes")->IsUnlocked());
    EXPECT_TRUE(Engine().GetAchievement("marathon")->IsUnlocked());
    EXPECT_FALSE(Engine().GetAchievement("marathon")->Data->isClaimed);
    EXPECT_TRUE(Engine().GetAchievement("encore")->Data->isClaimed);
}

TEST_F(AchievementEngineHelperTest, WithoutDataTheUnlockedListIsNoneAndDeveloperEntriesAreHarmless) {
    // Before any table is loaded the result is no list at all, which callers must tell apart from
    // an empty list.
    EXPECT_FALSE(helper->GetUnlockedAchievements().has_value());
    EXPECT_TRUE(LogLines().Contains("All achievements data return as null!"));
    EXPECT_FALSE(AchievementHelper::Deserialize(typeid(int), "1").has_value());
    AchievementHelper::GMIncreaseAchievementProperty("songFinish", 5);
    AchievementHelper::GMUnlockAchievement("first_song");
    EXPECT_TRUE(LogLines().Contains("Achievement increased"));
    EXPECT_TRUE(LogLines().Contains("Achievement unlocked"));
    // The report entries stay inert even with an engine loaded.
    LoadShipped();
    // The same report made through the engine's IncreaseAchievementProperty would raise the value
    // to 1.
    AchievementHelper::LogAchievement("songFinish", 1);
    EXPECT_EQ(Engine().GetPropertyValue("songFinish"), 0);
}

}  // namespace
