/*
 * Tests engine::Animation, the component that plays named clips on a GameObject: wrap modes,
 * events, queuing, cross-fades, reversed play and running in the frame loop. The clips from Clip()
 * move x ten units in one second, so x reads back as local clip time times ten, while fired events
 * are collected by name in order. Time is stepped by Advance(), or by RunFrames() where the
 * engine's own loop matters. The first step after Play() shows the start pose without moving time,
 * which is why many tests call Advance(0) before they count seconds.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/anim/Animation.h"
#include "tests/platform/engine/anim/AnimTestSupport.h"
#include "tests/support/WorldFixture.h"

namespace {

using engine::AnimationClip;
using engine::ClipPtr;
using engine::GameObject;
using engine::Vec3;
using engine::WrapMode;

// Gives each test a fresh object with one Animation and a record of the events it fires. The
// object and component are created through the engine and held here as plain pointers, so the
// fixture does not delete them.
class AnimationTest : public testsupport::WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        object = &GameObject::Create("tile");
        anim = &object->AddComponent<engine::Animation>();
        anim->SetEventCallback([this](const engine::AnimationEvent& e) { fired.push_back(e.name); });
        // With messages off, an event reaches just the callback above. Left on, events with no
        // receiver on the object would also log warnings, as the test with "Nobody" shows.
        anim->SetSendEventMessages(false);
    }
    // A one-second clip moving x from 0 to 10, with these events (named "e<time>").
    static ClipPtr Clip(const std::string& name, WrapMode wrap, std::vector<float> eventTimes = {}) {
        AnimationClip::Builder b(name);
        // Two keys, (0, 0) and (1, 10), make x proportional to time: 0.3 s into a pass gives x =
        // 3.
        b.Length(1).Wrap(wrap).Curve("", engine::AnimatedProperty::PositionX,
                                     engine::AnimationCurve{{0, 0}, {1, 10}});
        // std::to_string writes six decimals, so 0.25 becomes "0.250000" and its first four
        // characters give "e0.25"; 1 gives "e1.00". Times must stay below 10 and differ within two
        // decimals for the names to stay distinct.
        for (float t : eventTimes) b.Event(t, "e" + std::to_string(t).substr(0, 4));
        return b.Build();
    }
    int Fired(const std::string& name) const { return int(std::count(fired.begin(), fired.end(), name)); }
    float X() const { return object->LocalPosition().x; }

    GameObject* object = nullptr;
    engine::Animation* anim = nullptr;
    std::vector<std::string> fired;
};

TEST_F(AnimationTest, EventsFireOncePerPassWhateverTheFrameSteps) {
    // About five seconds of a one-second loop with events at 0, 0.5 and 1: after T seconds the event at e
    // has been met at e, e + 1, ... up to T (the one at 0 also at the start).
    for (float step : {1 / 60.f, 1 / 30.f, 0.1f, 0.37f, 1 / 7.f, 2.5f}) {
        SCOPED_TRACE(step);
        // The component is shared by all the step sizes, so the record is emptied or the counts
        // would add up.
        fired.clear();
        anim->AddClip(Clip("loop", WrapMode::Loop, {0, 0.5f, 1}));
        anim->Play("loop");
        anim->Advance(step);  // the first step shows the start
        double t = 0;
        while (t < 5.05) {
            anim->Advance(step);
            t += double(step);
        }
        // Counts the whole seconds since the event's first meeting, plus that meeting. With a step
        // of 2.5 the loop ends at t = 7.5, so the event at 0.5 is met floor(7.0) + 1 = 8 times.
        // The small addend keeps rounding in t from losing a pass that falls exactly on an event.
        auto met = [t](double e) { return int(std::floor(t - e + 1e-9)) + 1; };
        EXPECT_EQ(Fired("e0.00"), met(0));
        EXPECT_EQ(Fired("e0.50"), met(0.5));
        EXPECT_EQ(Fired("e1.00"), met(1));
        // A check that does not rest on the formula: t is at least 5.05 here, so the end event
        // must have come at 1, 2, 3, 4 and 5.
        EXPECT_GE(Fired("e1.00"), 5);
    }
}

TEST_F(AnimationTest, OneLongStepFiresEveryEventPassedInOrder) {
    anim->AddClip(Clip("loop", WrapMode::Loop, {0.25f, 0.75f}));
    anim->Play("loop");
    anim->Advance(0);
    anim->Advance(2.5f);  // passes 0.25, 0.75, 1.25, 1.75, 2.25
    EXPECT_EQ(fired, (std::vector<std::string>{"e0.25", "e0.75", "e0.25", "e0.75", "e0.25"}));
    // 2.5 s is two whole passes and half of the third, so x = 5.
    EXPECT_FLOAT_EQ(X(), 5);
}

TEST_F(AnimationTest, OnceClipFiresItsEndEventAndStopsHoldingTheLastPose) {
    anim->AddClip(Clip("fade", WrapMode::Once, {0, 1}));
    anim->Play("fade");
    anim->Advance(0.016f);
    EXPECT_EQ(fired, std::vector<std::string>{"e0.00"});
    EXPECT_FLOAT_EQ(X(), 0);  // first step: the start pose
    anim->Advance(0.6f);
    EXPECT_TRUE(anim->IsPlaying("fade"));
    // Takes the clip to 1.2 s, past its end. The pose is clamped to the last key, not extrapolated
    // to 12, and the end event still fires although no step landed on 1.
    anim->Advance(0.6f);
    EXPECT_EQ(fired, (std::vector<std::string>{"e0.00", "e1.00"}));
    EXPECT_FLOAT_EQ(X(), 10);
    EXPECT_FALSE(anim->IsPlaying());
    // A finished clip must neither fire again nor move the object.
    anim->Advance(0.6f);
    EXPECT_EQ(fired.size(), 2u);
    EXPECT_FLOAT_EQ(X(), 10);
}

TEST_F(AnimationTest, PingPongFiresOnTheWayOutAndBack) {
    anim->AddClip(Clip("swing", WrapMode::PingPong, {0.25f, 1}));
    anim->Play("swing");
    anim->Advance(0);
    std::vector<std::pair<float, float>> xs;
    for (int i = 0; i < 10; ++i) anim->Advance(0.25f);  // 2.5 s: out 0..1, back 1..2, out 2..2.5
    // The meetings are at 0.25, 1, 1.75 (the way back) and 2.25 s. The event at the turning point
    // counts once, not once for each direction.
    EXPECT_EQ(fired, (std::vector<std::string>{"e0.25", "e1.00", "e0.25", "e0.25"}));
    EXPECT_FLOAT_EQ(X(), 5);
}

TEST_F(AnimationTest, ClampForeverHoldsTheEndAndKeepsPlaying) {
    anim->AddClip(Clip("hold", WrapMode::ClampForever, {1}));
    anim->Play("hold");
    // The first step shows the start, so 29 steps move time to about 2.9 s. The end event must not
    // repeat while the last pose is held.
    for (int i = 0; i < 30; ++i) anim->Advance(0.1f);
    EXPECT_TRUE(anim->IsPlaying("hold"));
    EXPECT_FLOAT_EQ(X(), 10);
    EXPECT_EQ(Fired("e1.00"), 1);
}

TEST_F(AnimationTest, PlayRestartsStopRewindsAndKeepsThePose) {
    anim->AddClip(Clip("move", WrapMode::Once, {0}));
    anim->Play("move");
    anim->Advance(0);
    anim->Advance(0.5f);
    EXPECT_FLOAT_EQ(X(), 5);
    anim->Play("move");
    // Play() on a clip already playing rewinds it, and the step after it shows the start whatever
    // its length, so these 0.2 s are not counted.
    anim->Advance(0.2f);
    EXPECT_FLOAT_EQ(X(), 0);  // back at the start, start event again
    EXPECT_EQ(Fired("e0.00"), 2);
    anim->Advance(0.3f);
    // Stop() sets the clip's time back to 0 but leaves the object at x = 3. The later Advance()
    // proves that a stopped clip writes no pose.
    anim->Stop();
    EXPECT_FALSE(anim->IsPlaying());
    EXPECT_FLOAT_EQ(anim->State("move")->Time(), 0);
    anim->Advance(0.3f);
    EXPECT_FLOAT_EQ(X(), 3);
}

TEST_F(AnimationTest, PlayingOneClipStopsTheOthers) {
    anim->AddClip(Clip("a", WrapMode::Loop));
    anim->AddClip(Clip("b", WrapMode::Loop));
    anim->Play("a");
    anim->Play("b");
    EXPECT_FALSE(anim->IsPlaying("a"));
    EXPECT_TRUE(anim->IsPlaying("b"));
    // An unknown name is answered with false and a warning, not a failure.
    EXPECT_FALSE(anim->Play("nothing"));
    EXPECT_TRUE(LogLines().Contains("no clip named 'nothing'", engine::LogLevel::Warning));
}

TEST_F(AnimationTest, LoopSetToOnceFinishesThePassUnderWay) {
    // The lives counter's pulse: set to play once more and stop when lives rise again.
    anim->AddClip(Clip("PulsingAnimation", WrapMode::Default));
    // The wrap mode set on the state takes the place of the clip's own, which is Default here.
    anim->State("PulsingAnimation")->SetWrapMode(WrapMode::Loop);
    anim->Play("PulsingAnimation");
    anim->Advance(0);
    for (int i = 0; i < 23; ++i) anim->Advance(0.1f);  // 2.3 s: in the third pass
    anim->State("PulsingAnimation")->SetWrapMode(WrapMode::Once);
    // Time goes on from 2.3 to 2.8 s, so x is 8 and the clip still plays. Clamping to the
    // one-second length as soon as Once is set would have ended it here; it must end at the next
    // pass boundary, 3 s.
    anim->Advance(0.5f);
    EXPECT_TRUE(anim->IsPlaying());
    EXPECT_NEAR(X(), 8, 1e-4f);
    anim->Advance(0.3f);
    EXPECT_FALSE(anim->IsPlaying());
    EXPECT_FLOAT_EQ(X(), 10);
}

TEST_F(AnimationTest, QueuedClipPlaysWhenTheCurrentEnds) {
    anim->AddClip(Clip("first", WrapMode::Once, {1}));
    anim->AddClip(Clip("second", WrapMode::Loop, {0}));
    anim->Play("first");
    EXPECT_TRUE(anim->PlayQueued("second"));
    anim->Advance(0);
    anim->Advance(0.6f);
    EXPECT_TRUE(anim->IsPlaying("first"));
    anim->Advance(0.6f);  // first ends here
    EXPECT_FALSE(anim->IsPlaying("first"));
    anim->Advance(0.1f);  // second starts
    EXPECT_TRUE(anim->IsPlaying("second"));
    EXPECT_EQ(fired, (std::vector<std::string>{"e1.00", "e0.00"}));
    // Queuing with nothing playing plays at once.
    anim->Stop();
    // No Advance() is needed before the check: the queue is empty and nothing plays, so the clip
    // starts within the call.
    anim->PlayQueued("first");
    EXPECT_TRUE(anim->IsPlaying("first"));
}

TEST_F(AnimationTest, NegativeSpeedPlaysBackwards) {
    anim->AddClip(Clip("rev", WrapMode::Once, {0.25f}));
    anim->State("rev")->SetSpeed(-1);
    // With a negative speed, Play() starts from the end, so the first pose is x = 10. The steps
    // then take local time from 1 to 0.5 and past 0, where the Once clip is clamped and ends; the
    // event at 0.25 is met on the way down.
    anim->Play("rev");
    anim->Advance(0);
    EXPECT_FLOAT_EQ(X(), 10);
    anim->Advance(0.5f);
    EXPECT_FLOAT_EQ(X(), 5);
    anim->Advance(0.6f);
    EXPECT_FLOAT_EQ(X(), 0);
    EXPECT_FALSE(anim->IsPlaying());
    EXPECT_EQ(Fired("e0.25"), 1);
}

TEST_F(AnimationTest, CrossFadeBlendsByWeight) {
    // A curve with one key holds its value, so the blended x depends on the weights alone.
    auto at = [](const char* name, float x) {
        return AnimationClip::Builder(name)
            .Wrap(WrapMode::Loop)
            .Length(1)
            .Curve("", engine::AnimatedProperty::PositionX, engine::AnimationCurve{{0, x}})
            .Build();
    };
    anim->AddClip(at("left", 0));
    anim->AddClip(at("right", 10));
    anim->Play("left");
    anim->Advance(0);
    anim->CrossFade("right", 1);
    anim->Advance(0.25f);  // right starts at weight 0
    // A quarter of the one-second fade has passed: 0 * 0.75 + 10 * 0.25 = 2.5.
    anim->Advance(0.25f);
    EXPECT_NEAR(X(), 2.5f, 1e-4f);
    EXPECT_NEAR(anim->State("right")->Weight(), 0.25f, 1e-5f);
    anim->Advance(0.5f);
    // The weight goes 0.25, 0.75, 1. At full weight the faded-out clip is stopped.
    anim->Advance(0.25f);
    EXPECT_FLOAT_EQ(X(), 10);
    EXPECT_FALSE(anim->IsPlaying("left"));
    EXPECT_TRUE(anim->IsPlaying("right"));
}

TEST_F(AnimationTest, EventsReachMessageHandlersWithTheirArgument) {
    auto& log = object->AddComponent<animtest::MessageLog>();
    log.Listen({"OnTileFaded", "Count", "Ratio"});
    anim->SetSendEventMessages(true);
    // Without the callback, the calls below can have come by the message path alone.
    anim->SetEventCallback(nullptr);
    anim->AddClip(AnimationClip::Builder("fx")
                      .Event(0.1f, "OnTileFaded")
                      .EventInt(0.2f, "Count", 3)
                      .EventFloat(0.3f, "Ratio", 0.25f)
                      .Event(0.4f, "Nobody")
                      .Event(0.5f, "Nobody", "again")
                      .Build());
    anim->Play("fx");
    anim->Advance(0);
    anim->Advance(1);
    EXPECT_EQ(log.calls, (std::vector<std::string>{"OnTileFaded()", "Count(3)", "Ratio(0.25)"}));
    // "Nobody" fires twice, with and without an argument, but the missing receiver is reported
    // once.
    EXPECT_EQ(LogLines().Count("no receiver for event 'Nobody'"), 1u);
}

TEST_F(AnimationTest, HandlerThatReplaysTheClipAtItsEndKeepsItPlaying) {
    anim->AddClip(Clip("once", WrapMode::Once, {1}));
    int ends = 0;
    anim->SetEventCallback([&](const engine::AnimationEvent&) {
        // Play() is called from inside Advance(), while the clip is finishing. The restart must
        // survive that, so the ending step may not mark the clip stopped afterwards. Three passes
        // of about eleven steps fit in the 40 below.
        if (++ends < 3) anim->Play("once");
    });
    anim->Play("once");
    for (int i = 0; i < 40; ++i) anim->Advance(0.1f);
    EXPECT_EQ(ends, 3);
    EXPECT_FALSE(anim->IsPlaying());
}

TEST_F(AnimationTest, RunsInTheFrameLoopAfterLateUpdate) {
    // 60 frames a second: the frame of Play shows the start, each later frame advances 1/60 s.
    anim->AddClip(Clip("move", WrapMode::Once));
    anim->Play("move");
    RunFrames(1);
    EXPECT_FLOAT_EQ(X(), 0);
    RunFrames(30);
    EXPECT_NEAR(X(), 5, 1e-3f);
    // At time scale 0 frames still run but scaled time stands still, so x stays at 5. Unscaled
    // time ignores the scale, and six frames add 0.1 s, or one unit of x.
    engine::Time::SetTimeScale(0);
    RunFrames(10);
    EXPECT_NEAR(X(), 5, 1e-3f);
    anim->SetUseUnscaledTime(true);
    RunFrames(6);
    EXPECT_NEAR(X(), 6, 1e-3f);
}

TEST_F(AnimationTest, DefaultClipPlaysAutomaticallyOnceEnabled) {
    anim->SetClip(Clip("idle", WrapMode::Loop));
    RunFrames(1);
    EXPECT_TRUE(anim->IsPlaying("idle"));
    // Disabled, nothing advances; enabled again, it goes on where it was.
    RunFrames(30);
    // About half a pass has run, so x is near 5 and one more frame cannot wrap round to 0; the sum
    // at the end relies on that.
    const float x = X();
    object->SetActive(false);
    RunFrames(30);
    EXPECT_FLOAT_EQ(X(), x);
    object->SetActive(true);
    RunFrames(1);
    EXPECT_NEAR(X(), x + 10 / 60.f, 1e-3f);
}

TEST_F(AnimationTest, ClipThatHidesItsOwnObjectStopsSafely) {
    anim->AddClip(AnimationClip::Builder("vanish").Active("", {{0, true}, {0.5f, false}}).Build());
    anim->Play("vanish");
    // 40 frames go past 0.5 s, when the clip switches off the object that carries its own player,
    // in the middle of the player's update. The count of 0 shows that the player has left the
    // system.
    RunFrames(40);
    EXPECT_FALSE(object->ActiveSelf());
    EXPECT_EQ(engine::AnimationSystem::Count(engine::AnimationSystem::Stage::Players), 0u);
    object->SetActive(true);
    RunFrames(1);
    EXPECT_TRUE(object->ActiveSelf());  // the clip ended at 0.5 s; it does not hide the object again
}

TEST_F(AnimationTest, DestroyedTargetIsLookedUpAgain) {
    auto* glow = &GameObject::Create("glow", object);
    anim->AddClip(
        AnimationClip::Builder("g").Wrap(WrapMode::Loop).Length(1).Position2D("glow", {{0, {3, 4}}}).Build());
    anim->Play("g");
    RunFrames(2);
    EXPECT_EQ(glow->LocalPosition(), Vec3(3, 4, 0));
    // The clip is left running with no object at its path for two frames. It must do without the
    // target and then find the new object of the same name within one frame.
    GameObject::Destroy(*glow);
    RunFrames(2);
    auto& replacement = GameObject::Create("glow", object);
    RunFrames(1);
    EXPECT_EQ(replacement.LocalPosition(), Vec3(3, 4, 0));
}

}  // namespace
