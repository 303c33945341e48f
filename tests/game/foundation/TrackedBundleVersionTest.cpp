/*
 * Checks the history of bundle versions and the rules for comparing its records. A record pairs a
 * version text with an index: two records are ordered by index, while a record and a plain text
 * are compared as texts. Missing records and records without a valid index have rules of their
 * own. The comparison between records is a replaceable static, which the last test exchanges and a
 * world reset restores.
 */
#include <gtest/gtest.h>

#include "game/foundation/TrackedBundleVersion.h"
#include "platform/engine/Reset.h"
#include "tests/support/WorldFixture.h"

namespace {

using Info = TrackedBundleVersionInfo;
using Table = TrackedBundleVersion;

class TrackedBundleVersionTest : public testsupport::WorldFixture {};

TEST_F(TrackedBundleVersionTest, TheCurrentVersionIsTheLastOfTheHistory) {
    EXPECT_EQ(Table::Current().ToString(), "1.0.2-9");
    EXPECT_EQ(Table::Current().GetVersionString(), "1.0.2");
    const auto& history = Table::Instance().history;
    ASSERT_EQ(history.size(), 10u);
    // The index of a record is also its position, so a new version has to be appended with the
    // next number.
    for (size_t i = 0; i < history.size(); ++i) EXPECT_EQ(history[i].index, static_cast<int>(i));
    EXPECT_EQ(history[7].ToString(), Table::Version_1_7.ToString());
    EXPECT_TRUE(Table::Current().Equals(&Table::Version_1_0_2_9));
}

TEST_F(TrackedBundleVersionTest, RecordsAreOrderedByIndexNotByText) {
    EXPECT_TRUE(Table::Version_1_7 > Table::Version_1_5_1_6);
    EXPECT_TRUE(Table::Version_1_0_0_8 >= Table::Version_1_7);
    EXPECT_TRUE(Table::Version_1_0_0 < Table::Version_1_0_1_1);
    EXPECT_TRUE(Table::Version_1_3_4.AtLeast(Table::Version_1_3_4));
    EXPECT_TRUE(Table::Version_1_3_4.Before(Table::Version_1_3_1_5));
    EXPECT_FALSE(Table::Version_1_3_4 == Table::Version_1_2_3);
    // The text "9.9" plays no part: equal indices make the records equal.
    EXPECT_TRUE(Info("9.9", 3) == Table::Version_1_2_3);  // same index
}

TEST_F(TrackedBundleVersionTest, AbsentRecordsSortFirstAndUndefinedOnesCompareByTheirTexts) {
    EXPECT_EQ(Info::DefaultCompareTo(nullptr, nullptr), 0);
    EXPECT_EQ(Info::DefaultCompareTo(nullptr, &Table::Version_1_0_0), -1);
    EXPECT_EQ(Info::DefaultCompareTo(&Table::Version_1_0_0, nullptr), 1);
    EXPECT_FALSE(Table::Version_1_0_0.Equals(nullptr));

    Info undefined;
    // The default index is -1, so the separator and the minus sign stand side by side.
    EXPECT_EQ(undefined.ToString(), "_undefined--1");
    EXPECT_TRUE(undefined == Info());
    EXPECT_TRUE(undefined < Table::Version_1_0_0);
    // Both indices negative: dotted version numbers, component by component; others do not fail.
    Info shortForm("1.0", -1), longForm("1.0.0", -1);
    EXPECT_LT(Info::DefaultCompareTo(&shortForm, &longForm), 0) << "1.0 before 1.0.0";
    Info a("1.2.10", -1), b("1.2.9", -1), c("x.y", -1);
    // As numbers 10 is above 9; a plain text comparison would give the opposite order.
    EXPECT_GT(Info::DefaultCompareTo(&a, &b), 0);
    // "x.y" is no dotted number. Only a result other than 0 is required, so the order is left
    // open.
    EXPECT_NE(Info::DefaultCompareTo(&a, &c), 0);
    EXPECT_EQ(Info::DefaultCompareTo(&c, &c), 0);
}

TEST_F(TrackedBundleVersionTest, ARecordAndATextCompareAsTexts) {
    Info ten("1.10", 5);
    // At the third character "1" sorts before "9", so 1.10 comes before 1.9 here.
    EXPECT_TRUE(ten < "1.9");
    EXPECT_TRUE("1.9" > ten);
    EXPECT_TRUE(Table::Version_1_0_2_9 == "1.0.2");
    EXPECT_TRUE("1.0.2" <= Table::Version_1_0_2_9);
    // The index does not count against a text: the record's own text sorts before "1.5.1".
    EXPECT_FALSE(Table::Version_1_7 >= "1.5.1");
}

TEST_F(TrackedBundleVersionTest, TheComparisonCanBeReplacedAndAWorldResetPutsItBack) {
    Info::compareTo = [](const Info* a, const Info* b) { return Info::StringBasedCompareTo(a, b); };
    // By text 1.0.2 comes first, by index it is the last of the history, so the result flips after
    // the reset.
    EXPECT_TRUE(Table::Version_1_0_2_9 < Table::Version_1_1_2);
    engine::ResetWorld();
    EXPECT_TRUE(Table::Version_1_0_2_9 > Table::Version_1_1_2);
    EXPECT_EQ(Table::Version_1_3_4.GetHashCode(), Info("1.3", 4).GetHashCode());
}

}  // namespace
