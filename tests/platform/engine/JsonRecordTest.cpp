/*
 * Checks how structs are turned into JSON and back when they describe themselves through a Fields
 * method, which hands each member's name and reference to whatever visitor it gets, so one list
 * serves both directions. ToJsonText and FromJsonText work on text, ToJson and FromJson on parsed
 * values. The tests fix the exact output, the round trip of extreme numbers, and a lenient
 * reading: a member that is missing or unsuitable leaves its field alone, while input that is not
 * a JSON object makes the call return false. Each test builds its own records and shares nothing
 * with the others.
 */
#include "platform/engine/JsonRecord.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <random>

namespace {

using engine::FromJson;
using engine::FromJsonText;
using engine::ToJson;
using engine::ToJsonText;

// The jump from 1 to 7 shows that the enumerator's value is written, not its position or name.
enum class Kind { None = 0, Song = 1, Pack = 7 };
// The uint8_t base sets the accepted range: 200 must survive although it exceeds int8_t, and 256
// must be refused.
enum Plain : uint8_t { PLAIN_A = 0, PLAIN_B = 200 };

struct Nested {
    int a = 1;
    std::string b = "b";
    template <class V>
    void Fields(V& v) {
        v("a", a);
        v("b", b);
    }
};

struct SongDataModel {
    int id = 0;
    std::string name;
    float speed = 1.f;
    std::vector<int> list;
    Nested n;
    Kind kind{};
    template <class V>
    void Fields(V& v) {
        v("id", id);
        v("name", name);
        v("speed", speed);
        v("list", list);
        v("n", n);
        v("kind", kind);
    }
};

struct Everything {
    bool flag = false;
    int8_t i8 = 0;
    uint8_t u8 = 0;
    int16_t i16 = 0;
    uint32_t u32 = 0;
    int64_t i64 = 0;
    uint64_t u64 = 0;
    double d = 0;
    Plain plain = PLAIN_A;
    std::array<int, 3> arr{};
    std::optional<int> opt;
    std::vector<Nested> records;
    std::vector<std::vector<float>> grid;
    std::vector<bool> bits;
    // Starts with an entry so that a read that emptied or replaced the map would show.
    std::map<std::string, int> skipped{{"x", 1}};
    std::map<std::string, Nested> entries;
    template <class V>
    void Fields(V& v) {
        v("flag", flag);
        v("i8", i8);
        v("u8", u8);
        v("i16", i16);
        v("u32", u32);
        v("i64", i64);
        v("u64", u64);
        v("d", d);
        v("plain", plain);
        v("arr", arr);
        v("opt", opt);
        v("records", records);
        v("grid", grid);
        v("bits", bits);
        v("skipped", skipped);
        // A map takes part only when wrapped in JsonMap; the plain map above is passed to the
        // visitor in the same way and left out.
        v("entries", engine::JsonMap(entries));
    }
};

TEST(JsonRecordTest, WritesMembersInFieldOrderAsCompactText) {
    SongDataModel song;
    song.id = 12;
    song.name = "Für Elise";
    song.speed = 0.1f;
    song.list = {3, 1, 2};
    song.n.a = 5;
    song.kind = Kind::Pack;
    // The text has no spaces, keeps "ü" as raw UTF-8 and writes the float as 0.1, not as the
    // longer 0.10000000149011612 that widening it to double would give.
    EXPECT_EQ(ToJsonText(song),
              R"({"id":12,"name":"Für Elise","speed":0.1,"list":[3,1,2],"n":{"a":5,"b":"b"},"kind":7})");
}

TEST(JsonRecordTest, EverySupportedTypeRoundTrips) {
    Everything in;
    in.flag = true;
    in.i8 = -128;
    in.u8 = 255;
    in.i16 = -30000;
    in.u32 = 4000000000u;
    // The 64-bit limits catch any detour through double, which holds whole numbers exactly only up
    // to 2^53.
    in.i64 = std::numeric_limits<int64_t>::min();
    in.u64 = std::numeric_limits<uint64_t>::max();
    in.d = 0.1 + 0.2;
    in.plain = PLAIN_B;
    in.arr = {1, -2, 3};
    in.opt = 9;
    in.records = {Nested{2, "x"}, Nested{3, "y"}};
    // An empty row must stay a row, and 1e-40f lies below the smallest normal float, so it must
    // not be flushed to zero.
    in.grid = {{1.5f, 0.3f}, {}, {1e-40f}};
    in.bits = {true, false, true};
    in.entries = {{"k1", Nested{4, "z"}}, {"k2", Nested{}}};

    Everything out;
    // Makes the two records differ in the one field that is not written; the equal texts below
    // therefore do not depend on it.
    out.skipped.clear();
    ASSERT_TRUE(FromJsonText(ToJsonText(in), out));
    EXPECT_EQ(ToJsonText(out), ToJsonText(in));
    EXPECT_EQ(out.u64, in.u64);
    EXPECT_EQ(out.i64, in.i64);
    EXPECT_EQ(out.d, in.d);
    EXPECT_EQ(out.plain, PLAIN_B);
    EXPECT_EQ(out.records[1].b, "y");
    EXPECT_EQ(out.grid[2][0], 1e-40f);
    EXPECT_EQ(out.bits, in.bits);
    EXPECT_EQ(out.entries.at("k1").b, "z");
}

TEST(JsonRecordTest, PlainMapsAreNotWrittenOrRead) {
    Everything e;
    auto json = ToJson(e);
    EXPECT_FALSE(json.contains("skipped"));
    EXPECT_TRUE(json.contains("entries")) << "a map wrapped in JsonMap is written";

    // The read still succeeds: a member that cannot be taken is not an error of the whole text.
    ASSERT_TRUE(FromJsonText(R"({"skipped": {"y": 2}})", e));
    EXPECT_EQ(e.skipped, (std::map<std::string, int>{{"x", 1}}));
}

TEST(JsonRecordTest, MissingMembersKeepDefaultsAndUnknownOnesAreIgnored) {
    SongDataModel song;
    ASSERT_TRUE(FromJsonText(R"({"name": "Canon", "extra": [1, 2], "n": {"b": "nb", "zzz": 1}})", song));
    EXPECT_EQ(song.name, "Canon");
    EXPECT_EQ(song.id, 0);
    EXPECT_EQ(song.speed, 1.f);
    EXPECT_EQ(song.n.a, 1);
    EXPECT_EQ(song.n.b, "nb");
}

TEST(JsonRecordTest, WrongTypesKeepTheFieldValue) {
    struct Case {
        const char* text;
    };
    // Each member has the wrong type or range for its field; none may change the record.
    const Case cases[] = {
        {R"({"flag": 1})"},          {R"({"i8": 128})"},        {R"({"u8": -1})"},
        {R"({"i16": 1.0})"},         {R"({"u32": "5"})"},       {R"({"i64": 18446744073709551615})"},
        {R"({"d": "0.5"})"},         {R"({"d": null})"},        {R"({"plain": 256})"},
        {R"({"arr": [1, 2]})"},      {R"({"arr": [1, 2, "3"]})"}, {R"({"opt": "x"})"},
        {R"({"records": [{}, 5]})"}, {R"({"records": {}})"},    {R"({"grid": [[1], [true]]})"},
        {R"({"bits": [true, 0]})"},  {R"({"entries": {"a": {}, "b": 1}})"},
        {R"({"entries": []})"},
    };
    // The containers are filled beforehand so that a half-done read shows. For [1, 2, "3"] the
    // first two elements fit, yet arr must stay {7, 7, 7}; likewise "a" must not get into entries
    // when "b" turns out to be a number.
    for (const auto& c : cases) {
        Everything e;
        e.arr = {7, 7, 7};
        e.records = {Nested{8, "keep"}};
        e.entries = {{"old", Nested{}}};
        const std::string before = ToJsonText(e);
        EXPECT_TRUE(FromJsonText(c.text, e)) << c.text;
        EXPECT_EQ(ToJsonText(e), before) << c.text;
    }
}

TEST(JsonRecordTest, NumbersConvertWhereNoInformationIsLost) {
    Everything e;
    SongDataModel s;
    ASSERT_TRUE(FromJsonText(R"({"d": 3, "u8": 200, "i64": -5})", e));
    EXPECT_EQ(e.d, 3.0);
    EXPECT_EQ(e.u8, 200);
    EXPECT_EQ(e.i64, -5);
    ASSERT_TRUE(FromJsonText(R"({"speed": 2, "kind": 1})", s));
    EXPECT_EQ(s.speed, 2.f);
    EXPECT_EQ(s.kind, Kind::Song);
    // The largest float is about 3.4e38, so 1e39 is refused and speed keeps the 2 from the read
    // before.
    ASSERT_TRUE(FromJsonText(R"({"speed": 1e39})", s));
    EXPECT_EQ(s.speed, 2.f) << "out of the float range";
    ASSERT_TRUE(FromJsonText(R"({"speed": 0.10000000149011612})", s));
    EXPECT_EQ(s.speed, 0.1f) << "a float written at full double precision reads back";
}

TEST(JsonRecordTest, OptionalIsWrittenAsNullAndReadBack) {
    Everything e;
    // An empty optional keeps its place in the output as null. Reading null empties it again,
    // unlike a plain double, where null counts as a wrong type and changes nothing.
    EXPECT_TRUE(ToJson(e)["opt"].is_null());
    ASSERT_TRUE(FromJsonText(R"({"opt": 4})", e));
    EXPECT_EQ(e.opt, 4);
    ASSERT_TRUE(FromJsonText(R"({"opt": null})", e));
    EXPECT_EQ(e.opt, std::nullopt);
}

TEST(JsonRecordTest, BadTextAnswersFalseAndTouchesNothing) {
    // In two of these texts a valid id of 5 comes before the error; id staying 3 shows that no
    // field is assigned until the whole text has proved valid.
    for (const char* text : {"", "{", "{\"id\": 5,}", "[1]", "5", "null", "{\"id\": 5} trailing"}) {
        SongDataModel song;
        song.id = 3;
        EXPECT_FALSE(FromJsonText(text, song)) << text;
        EXPECT_EQ(song.id, 3) << text;
    }
    SongDataModel song;
    EXPECT_FALSE(FromJson(nlohmann::json::array(), song));
    EXPECT_TRUE(FromJson(engine::OrderedJson{{"id", 2}}, song));
    EXPECT_EQ(song.id, 2);
}

struct F {
    float f = 0;
    template <class V>
    void Fields(V& v) {
        v("f", f);
    }
};

TEST(JsonRecordTest, FloatsAreWrittenShortestAndReadBackExactly) {
    struct Case {
        float value;
        const char* text;
    };
    // One third needs eight digits to be told from its neighbours, whole values keep a ".0", and
    // negative zero keeps its sign.
    const Case cases[] = {{0.1f, R"({"f":0.1})"},   {1.f / 3.f, R"({"f":0.33333334})"},
                          {100.f, R"({"f":100.0})"}, {1e30f, R"({"f":1e+30})"},
                          {-0.f, R"({"f":-0.0})"},  {16777216.f, R"({"f":16777216.0})"}};
    for (const auto& c : cases) EXPECT_EQ(ToJsonText(F{c.value}), c.text);

    // The fixed seed repeats the same bit patterns on each run. Comparing bits instead of values
    // also tells -0 from 0.
    std::mt19937 rng(99);
    for (int i = 0; i < 5000; ++i) {
        float v = std::bit_cast<float>(static_cast<uint32_t>(rng()));
        if (!std::isfinite(v)) continue;
        F out;
        ASSERT_TRUE(FromJsonText(ToJsonText(F{v}), out));
        ASSERT_EQ(std::bit_cast<uint32_t>(out.f), std::bit_cast<uint32_t>(v)) << v;
    }
    // JSON has no number for infinity, which is why the loop above skips values that are not
    // finite.
    EXPECT_EQ(ToJsonText(F{std::numeric_limits<float>::infinity()}), R"({"f":null})");
}

TEST(JsonRecordTest, InvalidUtf8IsReplacedNotThrown) {
    SongDataModel song;
    // The byte 0xFF cannot occur in valid UTF-8. The JSON value keeps it untouched; only writing
    // the text replaces it, with U+FFFD (EF BF BD), where nlohmann's dump would throw by default.
    song.name = "a\xff";
    EXPECT_EQ(ToJson(song)["name"], "a\xff");
    EXPECT_NE(ToJsonText(song).find("\"a\xEF\xBF\xBD\""), std::string::npos);
}

}  // namespace
