/*
 * Checks which items a player has unlocked, given a table of unlock rows and one stored counter
 * per unlock type. Each test writes a configuration file, has the flight data reloaded from it and
 * then asks the service. Most tests install the table before they first use the service; Download
 * brings a new table while it is running, by reloading the data and posting the download event.
 * The counters live in the save store, apart from the table.
 */
#include "framework/progression/ProgressionHelper.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/EventCenter.h"
#include "framework/Events.h"
#include "framework/FileHelper.h"
#include "framework/FlightHelper.h"
#include "framework/GlobalContext.h"
#include "framework/Json.h"
#include "framework/Paths.h"
#include "framework/save/SaveDataHelper.h"
#include "platform/engine/Application.h"
#include "tests/support/WorldFixture.h"

namespace {

using Vantor::Json;
using Vantor::ProgressionHelper;
using Vantor::UnlockableItem;

// A row text of the table, with every column.
std::string Row(const std::string& pk, int unlockType, int unlockValue, int itemType, int itemId,
                const std::string& name) {
    // Writes name=value pairs, each closed by a semicolon. The asset name is made from the display
    // name, so "Three" gives "Three_asset".
    return "pk_id=" + pk + ";unlockType=" + std::to_string(unlockType) + ";unlockValue=" +
           std::to_string(unlockValue) + ";itemType=" + std::to_string(itemType) + ";itemId=" +
           std::to_string(itemId) + ";displayName=" + name + ";assetName=" + name + "_asset;";
}

class ProgressionHelperTest : public testsupport::WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        engine::Application::SetDebugBuildOverride(true);
        Vantor::GlobalContext::SetEnvironment(std::make_shared<Vantor::EnvironmentVariables>());
    }
    // Stores a flight holding the rows (none: no progression table) as the loaded configuration.
    void InstallFlight(const std::vector<std::string>& rows, bool withTable = true) {
        // The GameConfig row is there in either case, so that a configuration without the
        // progression table is still not an empty one.
        Json summary = Json::array({{{"dataType", "GameConfig"}, {"dataValue", "pk_key=a;value=1;"}}});
        if (withTable)
            for (const auto& r : rows) summary.push_back({{"dataType", "ProgressionUnlocks"}, {"dataValue", r}});
        // The same shape as a server reply, with the rows under result and summaryData, since it
        // is the whole reply that is kept in the cache file.
        Json reply = {{"status", "ok"}, {"result", {{"flight", 3}, {"summaryData", summary}}}, {"timestamp", 0}};
        ASSERT_TRUE(Vantor::FileHelper::SaveFile(Vantor::Paths::FlightCacheDirectory(), Vantor::FlightHelper::FILE_NAME,
                                                 reply.dump(), false));
        // Saving the file changes nothing in memory; the rows count only once they have been read
        // back.
        Vantor::GlobalContext::Flight().ReloadFlightData();
    }
    // A new configuration arrives while the service runs.
    void Download(const std::vector<std::string>& rows, bool withTable = true) {
        // The data must be in place before the event is posted, because a listener that rebuilds
        // its tables on the event reads the flight data at that moment.
        InstallFlight(rows, withTable);
        Vantor::EventCenter::PostEvent<Vantor::OnFlightDownloadedEvent>();
    }
    ProgressionHelper& Progression() { return *ProgressionHelper::Instance(); }
    // Keeps the order of the service's list and drops the item type, so items of different types
    // with equal ids appear as repeated numbers.
    std::vector<int> UnlockedIds(int unlockType) {
        std::vector<int> ids;
        for (const auto& item : Progression().GetAllUnlockedItems(unlockType)) ids.push_back(item.itemId);
        return ids;
    }
};

TEST_F(ProgressionHelperTest, ItemsUnlockAsTheirCounterGrows) {
    InstallFlight({Row("a", 0, 0, 1, 10, "Free"), Row("b", 0, 3, 1, 11, "Three"), Row("c", 0, 5, 1, 12, "Five"),
                   Row("d", 2, 1, 4, 10, "Other")});
    auto item = Progression().GetUnlockableItem(1, 11);
    EXPECT_EQ(item, (UnlockableItem{0, 3, 1, 11, "Three", "Three_asset"}));

    EXPECT_EQ(UnlockedIds(0), std::vector<int>{10}) << "an unlock value of 0 is open from the start";
    EXPECT_TRUE(Progression().IsUnlocked(1, 10));
    // Reaching the value is enough: a counter of 3 opens the item that needs 3.
    Progression().SetProgress(0, 3);
    EXPECT_EQ(UnlockedIds(0), (std::vector<int>{10, 11}));
    EXPECT_FALSE(Progression().IsUnlocked(1, 12));
    // The counter goes from 3 to 4, one short of the 5 that item 12 needs; the next step reaches
    // it.
    Progression().IncreaseProgress(0);
    EXPECT_FALSE(Progression().IsUnlocked(1, 12));
    Progression().IncreaseProgress(0);
    EXPECT_TRUE(Progression().IsUnlocked(1, 12));
    EXPECT_EQ(UnlockedIds(0), (std::vector<int>{10, 11, 12}));

    // Item 10 of type 4 shares its id with the free item of type 1, but needs 1 on counter 2,
    // which nothing here has raised.
    EXPECT_FALSE(Progression().IsUnlocked(4, 10)) << "another type has its own counter";
    EXPECT_TRUE(UnlockedIds(7).empty());

    // The counter is a split-stored int in the save store under its own key.
    EXPECT_EQ(ProgressionHelper::GetSaveKey(0), "Vantor_Progression_PROGRESS_0");
    EXPECT_EQ(ProgressionHelper::GetSaveKey(-2), "Vantor_Progression_PROGRESS_-2");
    // Reads the counter through the store itself. The fallback of -1 would show if the key were
    // missing; 5 is the 3 that was set plus two increases.
    EXPECT_EQ(Vantor::SaveDataHelper::Instance()->GetInt("Vantor_Progression_PROGRESS_0", -1), 5);
}

TEST_F(ProgressionHelperTest, UnknownItemsAreLockedAndLogged) {
    InstallFlight({Row("a", 0, 0, 1, 10, "Free")});
    EXPECT_FALSE(Progression().IsUnlocked(1, 99));
    EXPECT_TRUE(LogLines().Contains("Invalid item: itemType = 1, itemId = 99", engine::LogLevel::Error));
    // Raises the counter of type -1 to the largest int, so no comparison of counter with unlock
    // value could keep the item locked. The unknown item must be refused for being unknown.
    Progression().SetProgress(-1, 2147483647);
    EXPECT_FALSE(Progression().IsUnlocked(1, 99)) << "even a full counter of the invalid item's type";
    EXPECT_EQ(Progression().GetUnlockableItem(5, 5), UnlockableItem::Invalid());
}

TEST_F(ProgressionHelperTest, AFullCounterStaysFull) {
    // The item needs the largest int, so it opens only when the counter is full and would lock
    // again if the counter wrapped.
    InstallFlight({Row("a", 0, 2147483647, 1, 10, "Last")});
    Progression().SetProgress(0, 2147483646);
    // Goes from 2147483646 to 2147483647, the last step an int can take; the increase after it
    // must leave the counter as it is.
    Progression().IncreaseProgress(0);
    EXPECT_EQ(Progression().GetProgress(0), 2147483647);
    EXPECT_TRUE(Progression().IsUnlocked(1, 10));
    Progression().IncreaseProgress(0);
    EXPECT_EQ(Progression().GetProgress(0), 2147483647) << "the counter never wraps to a negative value";
    EXPECT_TRUE(Progression().IsUnlocked(1, 10));
}

TEST_F(ProgressionHelperTest, OnlyTheFirstRowIsCheckedForColumns) {
    // The first row lacks assetName, and that refuses the whole table, the complete second row
    // included. The log names only the column that is missing.
    InstallFlight({"pk_id=a;unlockType=0;unlockValue=0;itemType=1;itemId=1;displayName=A;",
                   Row("b", 0, 0, 1, 2, "B")});
    EXPECT_TRUE(UnlockedIds(0).empty());
    EXPECT_TRUE(Progression().UnlockableItemsByItemType().empty());
    EXPECT_TRUE(LogLines().Contains("Flight table doesn't have 'assetName' column"));
    EXPECT_FALSE(LogLines().Contains("Flight table doesn't have 'displayName' column"));

    // The first row is complete, so the table is accepted. The second has no unlockValue or
    // displayName and the third has a value that is no number; both then need 0 and are open from
    // the start.
    Download({Row("a", 0, 0, 1, 1, "A"), "pk_id=b;unlockType=0;itemType=1;itemId=2;", "pk_id=c;unlockType=0;unlockValue=x;itemType=1;itemId=3;"});
    EXPECT_EQ(UnlockedIds(0), (std::vector<int>{1, 2, 3})) << "later rows load with defaults";
    EXPECT_EQ(Progression().GetUnlockableItem(1, 2).displayName, "");
    EXPECT_EQ(Progression().GetUnlockableItem(1, 3).unlockValue, 0);
}

TEST_F(ProgressionHelperTest, ARepeatedItemStopsTheLoadAtItsRow) {
    // An item is known by its type and id together: the second row shares only the id and is fine,
    // while the third repeats both and ends the load.
    InstallFlight({Row("a", 0, 0, 1, 1, "A"), Row("b", 0, 0, 2, 1, "B"), Row("c", 0, 0, 1, 1, "Again"),
                   Row("d", 0, 0, 1, 4, "D")});
    // The two equal ids are the items of type 1 and type 2; the rows read before the repeat stay
    // in use.
    EXPECT_EQ(UnlockedIds(0), (std::vector<int>{1, 1}));
    EXPECT_EQ(Progression().GetUnlockableItem(1, 1).displayName, "A");
    EXPECT_TRUE(LogLines().Contains("Load flight data failed: error = "));
    EXPECT_FALSE(Progression().IsUnlocked(1, 4)) << "rows after it are not read";
}

TEST_F(ProgressionHelperTest, EveryDownloadRebuildsTheTablesAndAMissingTableKeepsThem) {
    InstallFlight({Row("a", 0, 0, 1, 1, "A"), Row("b", 0, 0, 1, 2, "B")});
    // Uses the service before the download, so that the next step replaces tables already built
    // instead of filling them for the first time.
    EXPECT_EQ(UnlockedIds(0), (std::vector<int>{1, 2}));
    Download({Row("a", 0, 0, 1, 3, "C")});
    // The new table replaces the old one as a whole; items 1 and 2 are gone, not merged with item
    // 3.
    EXPECT_EQ(UnlockedIds(0), std::vector<int>{3});
    EXPECT_FALSE(Progression().IsUnlocked(1, 1));

    // A configuration without the table is logged and otherwise passed over, so the item from the
    // previous download stays open.
    Download({}, false);
    EXPECT_TRUE(LogLines().Contains("Flight doesn't have 'ProgressionUnlocks' table"));
    EXPECT_EQ(UnlockedIds(0), std::vector<int>{3});
}

}  // namespace
