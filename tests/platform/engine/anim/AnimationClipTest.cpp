/*
 * Checks animation clips from two sides: what they do to a small object tree and how they are read
 * from JSON. Clips come from the builder, from JSON text or from asset files; the fixture adds one
 * to the root's Animation, samples it at a chosen time, and the tests read positions, scales,
 * colours and active flags off the tree. The JSON tests also cover events, a round trip, loading
 * by name, and the error given for damaged input. Sampling sets the pose directly, so no frames
 * need to run.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/engine/anim/Animation.h"
#include "platform/engine/anim/AnimationClip.h"
#include "tests/platform/engine/anim/AnimTestSupport.h"
#include "tests/support/WorldFixture.h"

namespace {

using animtest::TintProbe;
using engine::AnimatedProperty;
using engine::AnimationClip;
using engine::Color;
using engine::GameObject;
using engine::Vec3;

// Builds root, child and leaf in a chain, with the Animation on the root. Curve paths are relative
// to it: an empty path is the root itself and "child/leaf" is the grandchild.
class AnimationClipTest : public testsupport::WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        root = &GameObject::Create("root");
        child = &GameObject::Create("child", root);
        grandchild = &GameObject::Create("leaf", child);
        tint = &grandchild->AddComponent<TintProbe>();
        // Two tintable components sit on one object to show that a colour curve reaches both, not
        // just the first one found.
        secondTint = &grandchild->AddComponent<TintProbe>();
        anim = &root->AddComponent<engine::Animation>();
    }
    // Poses the hierarchy as `clip` at time t.
    void Pose(const engine::ClipPtr& clip, float t) {
        // The name is the same on each call, so the newest clip has to take the place of the one
        // before. Tests that pose several clips in a row rely on this.
        anim->AddClip(clip, "under-test");
        ASSERT_TRUE(anim->SampleAt("under-test", t));
    }
    // `name` may hold folders, which are created first. The search path is replaced by the test's
    // own asset folder, so assets from elsewhere are not found by chance.
    void WriteAsset(const std::string& name, const std::string& text) {
        const auto dir = std::filesystem::path(DataDir()) / "assets";
        std::filesystem::create_directories((dir / name).parent_path());
        std::ofstream(dir / name) << text;
        engine::Resources::SetSearchPaths({dir.string()});
    }

public:
    // Public because the reader lambdas in a test go through an AnimationClipTest reference, and a
    // derived test class may not reach protected members that way.
    GameObject* root = nullptr;
    GameObject* child = nullptr;
    GameObject* grandchild = nullptr;
    TintProbe* tint = nullptr;
    TintProbe* secondTint = nullptr;
    engine::Animation* anim = nullptr;
};

TEST_F(AnimationClipTest, EachPropertyReachesItsTarget) {
    struct Case {
        const char* path;
        AnimatedProperty property;
        std::function<float(AnimationClipTest&)> read;
    };
    // Red and green are read from the first probe, blue and alpha from the second, so both must
    // receive the colour.
    const Case cases[] = {
        {"", AnimatedProperty::PositionX, [](auto& t) { return t.root->LocalPosition().x; }},
        {"child", AnimatedProperty::PositionY, [](auto& t) { return t.child->LocalPosition().y; }},
        {"child/leaf", AnimatedProperty::PositionZ, [](auto& t) { return t.grandchild->LocalPosition().z; }},
        {"", AnimatedProperty::ScaleX, [](auto& t) { return t.root->LocalScale().x; }},
        {"child", AnimatedProperty::ScaleY, [](auto& t) { return t.child->LocalScale().y; }},
        {"child/leaf", AnimatedProperty::ScaleZ, [](auto& t) { return t.grandchild->LocalScale().z; }},
        {"child/leaf", AnimatedProperty::ColorR, [](auto& t) { return t.tint->color.r; }},
        {"child/leaf", AnimatedProperty::ColorG, [](auto& t) { return t.tint->color.g; }},
        {"child/leaf", AnimatedProperty::ColorB, [](auto& t) { return t.secondTint->color.b; }},
        {"child/leaf", AnimatedProperty::ColorA, [](auto& t) { return t.secondTint->color.a; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(engine::AnimatedPropertyName(c.property));
        auto clip = AnimationClip::Builder("p")
                        .Curve(c.path, c.property, engine::AnimationCurve{{0, 0.2f}, {2, 0.6f}})
                        .Build();
        // Time 1 is halfway between the keys at 0 and 2, so the value is halfway from 0.2 to 0.6,
        // which is 0.4.
        Pose(clip, 1);
        EXPECT_NEAR(c.read(*this), 0.4f, 1e-6f);
        Pose(clip, 5);  // past the end of a Once clip: the last key
        EXPECT_NEAR(c.read(*this), 0.6f, 1e-6f);
    }
}

TEST_F(AnimationClipTest, AnimatedChannelsLeaveTheOthersAlone) {
    root->SetLocalPosition({1, 2, 3});
    tint->color = Color(0.1f, 0.2f, 0.3f, 1);
    auto clip = AnimationClip::Builder("fade")
                    .Curve("", AnimatedProperty::PositionY, engine::AnimationCurve{{0, 10}})
                    .Alpha("child/leaf", {{0, 1}, {1, 0}})
                    .Build();
    // The single position key holds 10 at any time, and alpha falls from 1 to 0, giving 0.75 at a
    // quarter. The values set above must survive in x, z and r, g, b.
    Pose(clip, 0.25f);
    EXPECT_EQ(root->LocalPosition(), Vec3(1, 10, 3));
    EXPECT_EQ(tint->color, Color(0.1f, 0.2f, 0.3f, 0.75f));
}

TEST_F(AnimationClipTest, VectorAndColourBuildersFillEveryChannel) {
    auto clip = AnimationClip::Builder("move")
                    .Position("child", {{0, {0, 0, 0}}, {1, {10, 20, 30}}})
                    .Scale("child", {{0, {1, 1, 1}}, {1, {3, 5, 7}}})
                    .Tint("child/leaf", {{0, Color(0, 0, 0, 0)}, {1, Color(1, 0.5f, 0.25f, 1)}})
                    .Build();
    // At half time each channel is the mean of its two keys; scale y, for example, is (1 + 5) / 2
    // = 3.
    Pose(clip, 0.5f);
    EXPECT_EQ(child->LocalPosition(), Vec3(5, 10, 15));
    EXPECT_EQ(child->LocalScale(), Vec3(2, 3, 4));
    EXPECT_EQ(tint->color, Color(0.5f, 0.25f, 0.125f, 0.5f));
    EXPECT_FLOAT_EQ(clip->Length(), 1);
}

TEST_F(AnimationClipTest, ActiveCurveStepsAndSwitchesChildren) {
    auto clip =
        AnimationClip::Builder("blink").Active("child/leaf", {{0, true}, {0.5f, false}, {1, true}}).Build();
    // The flag switches exactly at its key: still on at 0.49, off at 0.5. The last sample finds
    // the leaf inactive, so the path lookup must also reach inactive objects or it could not be
    // switched on again.
    const std::pair<float, bool> samples[] = {
        {0, true}, {0.49f, true}, {0.5f, false}, {0.99f, false}, {1, true}};
    for (const auto& [t, active] : samples) {
        Pose(clip, t);
        EXPECT_EQ(grandchild->ActiveSelf(), active) << "at " << t;
    }
}

TEST_F(AnimationClipTest, MissingPathIsSkippedAndFoundOnceItExists) {
    auto clip = AnimationClip::Builder("later").Position2D("late", {{0, {4, 5}}}).Build();
    // There is no "late" object yet. Pose asserts that sampling succeeds, so an unresolved path
    // must not count as a failure.
    Pose(clip, 0);
    auto& late = GameObject::Create("late", root);
    Pose(clip, 0);
    EXPECT_EQ(late.LocalPosition(), Vec3(4, 5, 0));
}

// --- JSON ---

constexpr const char* FULL_CLIP = R"({
  "name": "TileFade", "length": 2, "wrap": "loop",
  "curves": [
    { "path": "", "property": "position", "keys": [[0, [0, 0]], [2, [20, 40]]] },
    { "path": "child", "property": "scale.x", "interpolation": "constant", "keys": [[0, 1], [1, 3]] },
    { "path": "child/leaf", "property": "color", "keys": [ {"time": 0, "value": [1, 1, 1]},
                                                            {"time": 2, "value": [0, 0, 0]} ] },
    { "path": "child/leaf", "property": "alpha", "keys": [ {"time": 0, "value": 1, "interpolation": "smooth"},
                                                            {"time": 2, "value": 0} ] },
    { "path": "child", "property": "active", "keys": [[0, true], [1.5, false]] }
  ],
  "events": [ { "time": 1, "name": "OnTileFaded" }, { "time": 0.5, "name": "Count", "int": 3 },
              { "time": 2, "name": "Say", "text": "hi" }, { "time": 0, "name": "Half", "float": 0.5 } ]
})";

TEST_F(AnimationClipTest, JsonClipReadsEveryForm) {
    auto r = AnimationClip::FromJsonText(FULL_CLIP, "test");
    ASSERT_TRUE(r.Ok()) << r.error;
    const auto& clip = *r.clip;
    EXPECT_EQ(clip.Name(), "TileFade");
    EXPECT_FLOAT_EQ(clip.Length(), 2);
    EXPECT_EQ(clip.Wrap(), engine::WrapMode::Loop);
    // position gives x and y only (two numbers), color gives r, g, b; alpha its own channel.
    EXPECT_EQ(clip.Curves().size(), 2u + 1u + 3u + 1u + 1u);

    // The z of 9 shows that a position given with two numbers leaves z alone.
    root->SetLocalPosition({0, 0, 9});
    Pose(r.clip, 1);
    EXPECT_EQ(root->LocalPosition(), Vec3(10, 20, 9));
    // The constant curve jumps from 1 to 3 at its key time, which is exactly the time sampled.
    EXPECT_FLOAT_EQ(child->LocalScale().x, 3);
    EXPECT_FLOAT_EQ(tint->color.r, 0.5f);
    EXPECT_FLOAT_EQ(tint->color.a, 0.5f);  // smoothstep in the middle
    EXPECT_TRUE(child->ActiveSelf());
    // Past the active curve's switch at 1.5 but short of the length of 2, so the loop has not
    // wrapped yet.
    Pose(r.clip, 1.75f);
    EXPECT_FALSE(child->ActiveSelf());

    // The file lists the times as 1, 0.5, 2, 0; sorted, the events are Half, Count, OnTileFaded
    // and Say. Numbers are turned into text, and an event with no argument gives an empty one.
    ASSERT_EQ(clip.Events().size(), 4u);  // sorted by time
    EXPECT_EQ(clip.Events()[0].name, "Half");
    EXPECT_EQ(clip.Events()[0].ArgumentText(), "0.5");
    EXPECT_EQ(clip.Events()[1].ArgumentText(), "3");
    EXPECT_EQ(clip.Events()[2].ArgumentText(), "");
    EXPECT_EQ(clip.Events()[3].ArgumentText(), "hi");
}

TEST_F(AnimationClipTest, JsonRoundTripGivesTheSameClip) {
    auto first = AnimationClip::FromJsonText(FULL_CLIP, "test");
    ASSERT_TRUE(first.Ok());
    auto second = AnimationClip::FromJsonText(first.clip->ToJson().dump(), "again");
    ASSERT_TRUE(second.Ok()) << second.error;
    // The written forms are compared, not the source text, because the input mixes key styles and
    // unsorted events that ToJson need not repeat.
    EXPECT_EQ(second.clip->ToJson(), first.clip->ToJson());
}

TEST_F(AnimationClipTest, ClipAssetsLoadByName) {
    // No length is given either, so the clip ends at its last key, 0.1.
    WriteAsset("anim/fade.json", R"({"curves": [{"property": "alpha", "keys": [[0, 1], [0.1, 0.1]]}]})");
    // One file can hold an array of clips. The second has no curves and is still valid; its length
    // comes from the field alone.
    WriteAsset("anim/menu.json", R"([{"name": "PulsingAnimation", "wrap": "loop",
                                      "curves": [{"property": "scale", "keys": [[0, [1, 1]], [0.5, [1.2, 1.2]]]}]},
                                     {"name": "minuslifewhenplaysong", "length": 0.4}])");
    auto fade = AnimationClip::Load("anim/fade");
    ASSERT_TRUE(fade.Ok()) << fade.error;
    EXPECT_EQ(fade.clip->Name(), "fade");  // named after the resource when the file gives no name
    EXPECT_FLOAT_EQ(fade.clip->Length(), 0.1f);

    // Each clip in the set becomes a state under its own name, not under the name of the file.
    ASSERT_TRUE(anim->AddClips("anim/menu"));
    ASSERT_NE(anim->State("PulsingAnimation"), nullptr);
    ASSERT_NE(anim->State("minuslifewhenplaysong"), nullptr);
    EXPECT_FLOAT_EQ(anim->State("minuslifewhenplaysong")->Length(), 0.4f);

    auto missing = AnimationClip::Load("anim/none");
    EXPECT_FALSE(missing.Ok());
    EXPECT_NE(missing.error.find("not found"), std::string::npos);
}

TEST_F(AnimationClipTest, DamagedJsonAnswersAClearErrorWithoutThrowing) {
    struct Case {
        const char* text;
        const char* error;
    };
    // Each row pairs an input with a piece of the expected message. The 1e300 is valid JSON but
    // does not fit a float, which ends near 3.4e38. "alpha" and "color.a" name the same channel,
    // so that row has two curves for one target.
    const Case cases[] = {
        {R"({"name": "cut", "curves": [)", "not valid JSON"},
        {"", "not valid JSON"},
        {R"([1, 2])", "expected a clip object"},
        {R"({"name": 5})", "name: expected a text"},
        {R"({"length": -1})", "negative length"},
        {R"({"wrap": "sometimes"})", "wrap"},
        {R"({"curves": {}})", "curves: expected an array"},
        {R"({"curves": [{"property": "rotation", "keys": [[0, 1]]}]})", "unknown property 'rotation'"},
        {R"({"curves": [{"keys": [[0, 1]]}]})", "curves[0].property"},
        {R"({"curves": [{"property": "alpha", "keys": []}]})", "curves[0].keys: expected a non-empty array"},
        {R"({"curves": [{"property": "alpha", "keys": [[0]]}]})",
         "curves[0].keys[0]: expected [time, value]"},
        {R"({"curves": [{"property": "alpha", "keys": [[0, "x"]]}]})", "curves[0].keys[0].value"},
        {R"({"curves": [{"property": "position", "keys": [[0, [1]]]}]})", "expected 2 to 3 numbers"},
        {R"({"curves": [{"property": "position", "keys": [[0, [1, 2, 3]], [1, [1, 2]]]}]})", "same number"},
        {R"({"curves": [{"property": "alpha", "interpolation": "bouncy", "keys": [[0, 1]]}]})",
         "unknown interpolation 'bouncy'"},
        {R"({"curves": [{"property": "alpha", "keys": [[0, 1e300]]}]})", "out of range"},
        {R"({"curves": [{"property": "alpha", "keys": [[0, 1]]}, {"property": "color.a", "keys": [[0, 1]]}]})",
         "second curve"},
        {R"({"length": 1, "events": [{"time": 2, "name": "Late"}]})", "after the clip's end"},
        {R"({"events": [{"time": 0}]})", "events[0].name"},
        {R"({"events": [{"time": 0, "name": "x", "int": 1, "text": "y"}]})", "more than one argument"},
        {R"({"events": [{"time": 0, "name": "x", "int": 1.5}]})", "expected a whole number"},
    };
    for (const auto& c : cases) {
        // Cleared for each row, so the log check at the end cannot be met by an earlier row's
        // message.
        LogLines().Clear();
        engine::ClipResult r;
        // The result is assigned inside the macro and declared outside it, so it can be inspected
        // after the throw check.
        EXPECT_NO_THROW(r = AnimationClip::FromJsonText(c.text, "bad"));
        EXPECT_FALSE(r.Ok()) << c.text;
        EXPECT_NE(r.error.find(c.error), std::string::npos) << c.text << " -> " << r.error;
        // The message carries the source name passed in, so a reader of the log can tell which
        // clip is damaged.
        EXPECT_NE(r.error.find("clip 'bad'"), std::string::npos) << r.error;
        EXPECT_TRUE(LogLines().Contains(r.error, engine::LogLevel::Error)) << r.error;
    }
}

TEST_F(AnimationClipTest, OneBadClipFailsTheWholeSet) {
    // The first clip is valid by itself. The second fails because `curves` is a number, and then
    // neither is returned, so a caller never gets half a set. The index in the message counts from
    // 0.
    auto r = AnimationClip::AllFromJsonText(R"([{"name": "good"}, {"curves": 3}])", "set");
    EXPECT_FALSE(r.Ok());
    EXPECT_TRUE(r.clips.empty());
    EXPECT_NE(r.error.find("set'[1]"), std::string::npos) << r.error;
}

}  // namespace
