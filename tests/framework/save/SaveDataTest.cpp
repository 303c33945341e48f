/*
 * Checks how save data disguises, stores and restores values by reading both the getters and the
 * raw JSON behind them. A numeric key is held as two entries, a sum under one underscore and the
 * offset under two, and a getter subtracts the second from the first; texts, and the lists, maps
 * and classes turned into text, have one entry only. Setters also stamp an update time into the
 * same JSON object unless that is switched off. The tests write through a setter or straight into
 * rawData, then compare the value, the raw entries and the log. The fixture supplies the clock,
 * the log and the environment flags they depend on.
 */
#include "framework/save/SaveData.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "framework/GlobalContext.h"
#include "platform/engine/Application.h"
#include "tests/support/WorldFixture.h"

namespace {

using Vantor::Json;
using Vantor::SaveData;

// Sample record for the generic class and list forms. Fields passes each name with a reference to
// its member, so one function can serve a visitor that writes and one that reads.
struct Scores {
    int best = 0;
    std::string name;
    std::vector<int> recent;
    template <class V>
    void Fields(V& v) {
        v("best", best);
        v("name", name);
        v("recent", recent);
    }
};

// The values start at 1 and skip 2, so an enum stored by position instead of by value would not
// match here.
enum class Tier { Bronze = 1, Gold = 3 };

class SaveDataTest : public testsupport::WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        engine::Application::SetDebugBuildOverride(true);  // warnings and formatted errors are written
        env_ = std::make_shared<Vantor::EnvironmentVariables>();
        Vantor::GlobalContext::SetEnvironment(env_);
    }
    // The stored sum and offset of a key.
    static std::pair<Json, Json> Entries(const SaveData& d, const std::string& key) {
        // Works only for keys that have both entries, so it suits the numeric setters but not
        // SetString, which writes no offset.
        return {d.rawData.at("_" + key), d.rawData.at("__" + key)};
    }
    // Shared with GlobalContext rather than copied, so a test can change a flag after SetUp and
    // the save data sees it on the next call.
    std::shared_ptr<Vantor::EnvironmentVariables> env_;
};

TEST_F(SaveDataTest, IntegersRoundTripAtTheirLimitsWithoutThePlainValueStored) {
    SaveData d;
    // The last two values near the maximum sit on either side of the switch in sign: max - 10000
    // still takes a positive offset, max - 9999 is the first to take a negative one.
    const std::vector<int> ints = {0, 1, -1, 123456, std::numeric_limits<int>::max(),
                                   std::numeric_limits<int>::max() - 10000, std::numeric_limits<int>::max() - 9999,
                                   std::numeric_limits<int>::min()};
    for (int v : ints) {
        SCOPED_TRACE(v);
        d.SetInt("k", v);
        // The default 7 is not in the list, so a getter that fell back could not pass by luck.
        EXPECT_EQ(d.GetInt("k", 7), v);
        auto [sum, offset] = Entries(d, "k");
        const int64_t r = offset.get<int64_t>();
        // An offset is never 0, so the plain value cannot appear as the sum. For 123456 and an
        // offset of 40 the entry reads 123496.
        EXPECT_NE(sum.get<int64_t>(), v);
        EXPECT_EQ(sum.get<int64_t>() - r, v);
        // The largest offset is 9998, so max - 10000 gives at most max - 2 and the sum stays
        // within an int. Above that limit the offset is subtracted instead, which keeps the sum in
        // range.
        if (v > std::numeric_limits<int>::max() - 10000) {
            EXPECT_TRUE(r >= -9998 && r <= -1) << r;
        } else {
            EXPECT_TRUE(r >= 1 && r <= 9998) << r;
        }
    }
    const std::vector<int64_t> longs = {0, -5, int64_t{1} << 40, std::numeric_limits<int64_t>::max(),
                                        std::numeric_limits<int64_t>::min()};
    for (int64_t v : longs) {
        SCOPED_TRACE(v);
        d.SetLong("l", v);
        EXPECT_EQ(d.GetLong("l", 7), v);
        EXPECT_NE(Entries(d, "l").first.get<int64_t>(), v);
    }
}

TEST_F(SaveDataTest, OffsetsCoverTheirWholeRange) {
    SaveData d;
    // Both start outside the possible range on the wrong side, so the first draw replaces them.
    int64_t lowest = 100000, highest = -100000;
    // With even draws about one offset in a hundred falls below 100 and about as many above 9900,
    // so 3000 draws miss either end with negligible probability.
    for (int i = 0; i < 3000; ++i) {
        d.SetInt("k", 5);
        const int64_t r = d.rawData.at("__k").get<int64_t>();
        lowest = std::min(lowest, r);
        highest = std::max(highest, r);
    }
    EXPECT_GE(lowest, 1);
    EXPECT_LE(highest, 9998);
    EXPECT_LT(lowest, 100) << "offsets are drawn, not fixed";
    EXPECT_GT(highest, 9900);
}

TEST_F(SaveDataTest, FloatsComeBackWithTheRoundingOfTheOffset) {
    SaveData d;
    d.SetFloat("f", 0.1f);
    const float offset = static_cast<float>(d.rawData.at("__f").get<double>());
    // The expected value repeats the same float addition and subtraction, because 0.1f loses low
    // bits in the sum. Near an offset of 5000 floats lie about 0.0005 apart, so comparing with
    // 0.1f itself would fail for most offsets.
    EXPECT_EQ(d.GetFloat("f", 0), (0.1f + offset) - offset);

    // Within the sum's precision the value comes back exactly.
    for (float v : {0.0f, 2.5f, -1024.75f, std::numeric_limits<float>::max()}) {
        // Quarters and halves survive a whole-number offset below 10000 unchanged. At the float
        // maximum the offset is far smaller than the gap between neighbouring floats, so it
        // vanishes in both steps.
        d.SetFloat("f", v);
        EXPECT_EQ(d.GetFloat("f", 1), v) << v;
    }
    for (double v : {0.0, 2.5, -1e300, std::numeric_limits<double>::max()}) {
        d.SetDouble("d", v);
        EXPECT_EQ(d.GetDouble("d", 1), v) << v;
    }
    d.SetFloat("f", std::numeric_limits<float>::max());
    EXPECT_LT(d.rawData.at("__f").get<double>(), 0) << "the largest float takes a negative offset";
}

TEST_F(SaveDataTest, BooleansTextsAndTimes) {
    SaveData d;
    d.SetBool("b", false);
    // Each default is the opposite of the stored value, which tells a stored false from a missing
    // key.
    EXPECT_FALSE(d.GetBool("b", true));
    EXPECT_TRUE(d.HasKey("b"));
    d.SetBool("b", true);
    EXPECT_TRUE(d.GetBool("b", false));
    const int64_t sum = d.rawData.at("_b").get<int64_t>(), r = d.rawData.at("__b").get<int64_t>();
    // True is stored as 1 with an offset like an integer: an offset of 40 gives a sum of 41.
    EXPECT_EQ(sum - r, 1);
    EXPECT_GE(r, 1);

    d.SetString("s", std::string("héllo \"x\""));
    EXPECT_EQ(d.GetString("s", "?"), "héllo \"x\"");
    EXPECT_FALSE(d.rawData.contains("__s"));
    // A null text still creates the entry, as JSON null. Reading it gives the default and logs an
    // error, not the warning used for a missing key.
    d.SetString("none", nullptr);
    EXPECT_TRUE(d.rawData.at("_none").is_null());
    EXPECT_EQ(d.GetString("none", "dflt"), "dflt");
    EXPECT_TRUE(LogLines().Contains("Parse string data failed! key=none", engine::LogLevel::Error));

    auto when = *engine::DateTime::FromParts(2031, 5, 6, 7, 8, 9, 10);
    d.SetDateTime("t", when);
    EXPECT_EQ(d.GetDateTime("t", engine::DateTime()).Ticks(), when.Ticks());
    EXPECT_EQ(d.GetDateTime("missing", when).Ticks(), when.Ticks());
}

TEST_F(SaveDataTest, MissingAndUnreadableEntriesAnswerTheDefault) {
    SaveData d;
    d.SetString("text", std::string("12"));
    EXPECT_EQ(d.GetInt("text", 7), 7) << "a text has no offset entry";
    EXPECT_TRUE(LogLines().Contains("Get int data failed! key=text", engine::LogLevel::Warning));
    EXPECT_EQ(d.GetBool("nothing", true), true);
    EXPECT_TRUE(LogLines().Contains("Get bool data failed! key=nothing", engine::LogLevel::Warning));

    // Both entries exist here, so the lookup succeeds and the conversion of the sum fails. That is
    // logged as an error, while a missing entry is only a warning.
    d.rawData["_bad"] = "abc";
    d.rawData["__bad"] = 3;
    EXPECT_EQ(d.GetLong("bad", 9), 9);
    EXPECT_TRUE(LogLines().Contains("Parse long data failed! key=bad,error=", engine::LogLevel::Error));
    EXPECT_EQ(d.GetInt("bad", 4), 4);
    EXPECT_TRUE(LogLines().Contains("Parse int data failed! key=bad,error=", engine::LogLevel::Error));

    // An int entry that holds a value beyond 32 bits does not convert.
    d.rawData["_big"] = int64_t{1} << 40;
    d.rawData["__big"] = 1;
    // The default comes back rather than a cut-off number: the low 32 bits of this value would
    // read as -1.
    EXPECT_EQ(d.GetInt("big", -3), -3);

    LogLines().Clear();
    env_->saveKeyNotFoundWarning = false;
    EXPECT_EQ(d.GetDouble("nothing", 1.5), 1.5);
    EXPECT_FALSE(LogLines().Contains("Get double data failed!"));
}

TEST_F(SaveDataTest, DeletingAKeyLeavesItsOffsetButHidesTheValue) {
    SaveData d;
    d.SetInt("k", 5);
    EXPECT_TRUE(d.DeleteKey("k"));
    EXPECT_FALSE(d.HasKey("k"));
    EXPECT_EQ(d.GetInt("k", 7), 7);
    EXPECT_FALSE(d.DeleteKey("k"));
    d.SetInt("k", 6);
    EXPECT_EQ(d.GetInt("k", 7), 6);
    d.DeleteAll();
    // The update time set by SetInt goes too, since it lives in the same object, and
    // LastUpdateTime falls back to the start of 1970.
    EXPECT_TRUE(d.rawData.empty());
    EXPECT_EQ(d.LastUpdateTime(), *engine::DateTime::FromParts(1970, 1, 1));
}

TEST_F(SaveDataTest, EverySetStampsTheLocalTimeWhileEnabled) {
    Clock().SetLocalOffset(std::chrono::hours(9));
    SaveData d;
    EXPECT_EQ(d.LastUpdateTime(), *engine::DateTime::FromParts(1970, 1, 1));
    d.SetInt("k", 1);
    // Exact equality holds only because the test clock stands still between the set and this line.
    EXPECT_EQ(d.rawData.at(SaveData::LAST_UPDATE_TIME_KEY).get<int64_t>(), engine::DateTime::Now().Ticks());
    EXPECT_EQ(d.LastUpdateTime().Hour(), 9) << "local time, not UTC";

    Clock().Advance(60);
    d.SetEnableLastUpdateTime(false);
    // With stamping off the text is stored but the old time stays, so the minute is still 0
    // although the clock has moved on by 60 seconds.
    d.SetString("s", "x");
    EXPECT_EQ(d.LastUpdateTime().Minute(), 0);
    d.SetEnableLastUpdateTime(true);
    d.SetString("s", "y");
    EXPECT_EQ(d.LastUpdateTime().Minute(), 1);

    d.rawData[SaveData::LAST_UPDATE_TIME_KEY] = "soon";
    EXPECT_EQ(d.LastUpdateTime(), *engine::DateTime::FromParts(1970, 1, 1));
    EXPECT_TRUE(LogLines().Contains("Parse last update time failed, error = "));
}

TEST_F(SaveDataTest, TextsThatAreNotOneObjectMakeAnEmptyDocument) {
    struct Case {
        const char* name;
        std::optional<std::string> text;
        // True for any given text that does not yield an object. Having no text at all is a normal
        // start and leaves it false.
        bool unreadable;
        // Only text that fails to parse is logged; a list or a number is valid JSON of the wrong
        // kind and is refused silently.
        bool logged;
    };
    const Case cases[] = {
        {"none", std::nullopt, false, false},
        {"list", std::string("[1,2]"), true, false},
        {"number", std::string("5"), true, false},
        {"plain text", std::string("hello"), true, true},
        {"empty", std::string(""), true, true},
        {"cut short", std::string("{\"_a\":1,"), true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogLines().Clear();
        SaveData d(c.text);
        EXPECT_TRUE(d.rawData.is_object());
        EXPECT_TRUE(d.rawData.empty());
        EXPECT_TRUE(d.EnableLastUpdateTime());
        EXPECT_EQ(d.WasUnreadable(), c.unreadable);
        EXPECT_EQ(LogLines().Contains("Save data failed! error="), c.logged);
    }
    SaveData kept(std::string(R"({"_a":3,"__a":1,"other":true})"));
    // The sum 3 minus the offset 1 gives 2.
    EXPECT_EQ(kept.GetInt("a", 0), 2);
    // Unknown keys survive, loading adds no time stamp, and entries keep their order: sorting
    // would put "__a" before "_a".
    EXPECT_EQ(kept.Serialize(), R"({"_a":3,"__a":1,"other":true})");
}

TEST_F(SaveDataTest, SerializedNumbersReadBackFromText) {
    SaveData d;
    d.SetInt("i", -42);
    d.SetLong("l", std::numeric_limits<int64_t>::max());
    d.SetFloat("f", 3.25f);
    d.SetDouble("d", 1.0 / 3.0);
    d.SetBool("b", true);
    SaveData back(d.Serialize());
    EXPECT_EQ(back.GetInt("i", 0), -42);
    EXPECT_EQ(back.GetLong("l", 0), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(back.GetFloat("f", 0), 3.25f);
    // Compared with what the first object returns, not with 1.0 / 3.0, because the offset may
    // already have rounded the value before it was written.
    EXPECT_EQ(back.GetDouble("d", 0), d.GetDouble("d", 0));
    EXPECT_TRUE(back.GetBool("b", false));
    EXPECT_EQ(back.LastUpdateTime(), d.LastUpdateTime());
}

TEST_F(SaveDataTest, GenericFormsStoreTexts) {
    SaveData d;
    d.SetList<int>("ints", {3, 1, 2});
    EXPECT_EQ(d.GetList<int>("ints"), (std::vector<int>{3, 1, 2}));
    EXPECT_TRUE(d.rawData.at("_ints").is_string());

    d.SetList<Scores>("records", {{5, "a", {1}}, {7, "b", {}}});
    auto records = d.GetList<Scores>("records");
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1].best, 7);
    EXPECT_EQ(records[0].recent, std::vector<int>{1});

    d.SetList<Tier>("tiers", {Tier::Gold, Tier::Bronze});
    EXPECT_EQ(d.GetList<Tier>("tiers"), (std::vector<Tier>{Tier::Gold, Tier::Bronze}));

    d.SetDictionary<std::string, int>("map", {{"x", 1}, {"y", 2}});
    // The extra parentheses stop the macro from splitting its arguments at the comma between the
    // template types.
    EXPECT_EQ((d.GetDictionary<std::string, int>("map")), (std::map<std::string, int>{{"x", 1}, {"y", 2}}));
    d.SetDictionary<int, std::string>("byId", {{4, "four"}});
    EXPECT_EQ((d.GetDictionary<int, std::string>("byId").at(4)), "four");

    d.SetClass("rec", Scores{9, "z", {4, 5}});
    EXPECT_EQ(d.GetClass<Scores>("rec").recent, (std::vector<int>{4, 5}));

    d.SetEnum("tier", Tier::Gold);
    EXPECT_EQ(d.GetEnum("tier", Tier::Bronze), Tier::Gold);
    EXPECT_EQ(d.GetEnum("none", Tier::Bronze), Tier::Bronze);

    // Wrong shapes answer the default.
    d.SetString("ints", "{\"a\":1}");
    EXPECT_EQ(d.GetList<int>("ints", {9}), std::vector<int>{9});
    d.SetString("map", "[1]");
    EXPECT_EQ((d.GetDictionary<std::string, int>("map", {{"d", 0}}).count("d")), 1u);
    // This text is a valid list, so the failure comes from the element type. The whole default is
    // returned, not a partly filled list.
    d.SetString("ints", "[\"a\"]");
    EXPECT_EQ(d.GetList<int>("ints", {8}), std::vector<int>{8});
    EXPECT_TRUE(LogLines().Contains("Get list data failed! key=ints,error="));
}

TEST_F(SaveDataTest, SerializableContainersRoundTripAndRefuseRepeatedKeys) {
    SaveData d;
    Vantor::SerializableList<int> list{4, 5, 6};
    d.SetSerializableList("list", list);
    EXPECT_EQ(d.rawData.at("_list"), R"({"list":[4,5,6]})");
    EXPECT_EQ(d.GetSerializableList<int>("list"), list);

    Vantor::SerializableDictionary<std::string, int> map{{"b", 2}, {"a", 1}};
    d.SetSerializableDictionary("map", map);
    // Keys and values are parallel lists matched by position, written in key order although "b"
    // was given first.
    EXPECT_EQ(d.rawData.at("_map"), R"({"keys":["a","b"],"values":[1,2]})");
    EXPECT_EQ((d.GetSerializableDictionary<std::string, int>("map")), map);

    Vantor::SerializableArray<std::string> array({"x", "y"});
    // From x, y the steps give x, m, y, then x, m, y, z, then x, m, z, and reversed z, m, x, which
    // leaves m at index 1.
    array.Insert(1, "m");
    array.Add("z");
    EXPECT_TRUE(array.Remove("y"));
    array.Reverse();
    EXPECT_EQ(array.IndexOf("m"), 1);
    d.SetSerializableArray("array", array);
    EXPECT_EQ(d.GetSerializableArray<std::string>("array").ToArray(), (std::vector<std::string>{"z", "m", "x"}));

    // A repeated key makes the whole dictionary unreadable: neither value for "a" wins and the
    // fallback is returned.
    d.SetString("map", R"({"keys":["a","a"],"values":[1,2]})");
    Vantor::SerializableDictionary<std::string, int> fallback{{"d", 0}};
    EXPECT_EQ((d.GetSerializableDictionary<std::string, int>("map", fallback)), fallback);
    EXPECT_TRUE(LogLines().Contains("Get serializable dictionary data failed! key=map,error="));
    EXPECT_TRUE(d.GetSerializableList<int>("nothing").empty());
    EXPECT_TRUE(LogLines().Contains("Get serializable list data failed! key=nothing", engine::LogLevel::Warning));
}

}  // namespace
