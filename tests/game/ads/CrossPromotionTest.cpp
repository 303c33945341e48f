/*
 * Checks how a promotion text, split at #, becomes a record, and how a list of such records is
 * filtered and changed. The first test applies each text to a fresh record. The second runs one
 * list through loading, filtering, removal and reloading, so each step needs the state left by the
 * one before.
 */
#include "game/ads/CrossPromotion.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/ads/AllCrossPromotion.h"

namespace {

using Nuvo::Keyrun::AllCrossPromotion;
using Nuvo::Keyrun::CrossPromotion;

TEST(CrossPromotionTest, AppliesNineOrMorePartsAndIgnoresShorterTexts) {
    struct Case {
        std::string text;
        bool applied;
        bool android, ios;
    };
    // Eight separators make nine parts, the least that is applied; the third text has seven and
    // leaves the record untouched. In the last two parts a 0 shows the promotion and a 1 hides it:
    // "0#1" gives Android true and iOS false.
    const Case cases[] = {
        {"Duets#Play together#1M#Get#https://a#https://i#https://icon#0#1", true, true, false},
        {"Duets#Play together#1M#Get#https://a#https://i#https://icon#1#0#extra#more", true, false, true},
        {"Duets#Play together#1M#Get#https://a#https://i#https://icon#0", false, false, false},
        {"", false, false, false},
        {"########", true, false, false},  // nine empty parts
    };
    for (const auto& c : cases) {
        CrossPromotion record;
        record.Apply(c.text);
        EXPECT_EQ(record.showAndroid, c.android) << c.text;
        EXPECT_EQ(record.showIOS, c.ios) << c.text;
        // The text of nine empty parts is applied too, but its fields come out empty, so it is
        // checked with the rejected texts.
        if (c.applied && !c.text.starts_with("#")) {
            EXPECT_EQ(record.name, "Duets");
            EXPECT_EQ(record.sub, "Play together");
            EXPECT_EQ(record.socical, "1M");
            EXPECT_EQ(record.textCallBtn, "Get");
            EXPECT_EQ(record.linkAndroid, "https://a");
            EXPECT_EQ(record.linkIOS, "https://i");
            EXPECT_EQ(record.linkIcon, "https://icon");
        } else {
            EXPECT_EQ(record.name, "") << c.text;
            EXPECT_EQ(record.linkIcon, "") << c.text;
        }
    }
}

TEST(CrossPromotionTest, ListKeepsOnlyAndroidRecordsInOrder) {
    AllCrossPromotion all;
    all.InitData({"A#s#c#t#la#li#ic#1#0", "B#s#c#t#la#li#ic#1#0", "C#s#c#t#la#li#ic#0#0", "D#s#c#t#la#li#ic#0#1"});
    ASSERT_EQ(all.data.size(), 4u);
    all.RemoveWithPlatform();
    ASSERT_EQ(all.data.size(), 2u) << "two adjacent removals: the same position is looked at again";
    EXPECT_EQ(all.data[0]->name, "C");
    EXPECT_EQ(all.data[1]->name, "D");

    // Removing needs the same record; a copy with equal fields is not it.
    auto copy = std::make_shared<CrossPromotion>(*all.data[0]);
    all.Remove(copy);
    EXPECT_EQ(all.data.size(), 2u);
    all.Remove(all.data[0]);
    ASSERT_EQ(all.data.size(), 1u);
    EXPECT_EQ(all.data[0]->name, "D");

    all.InitData({"short"});
    ASSERT_EQ(all.data.size(), 1u) << "a new list replaces the old one";
    EXPECT_EQ(all.data[0]->name, "");
}

}  // namespace
