/*
 * Checks easing curves, single tweens and sequences by running frames of 1/60 s and comparing
 * values, callback order and frame stamps with figures worked out by hand. A tween reads its start
 * value through a getter, then writes eased values through a setter as frames pass. Sequences lay
 * tweens, pauses and callbacks on one timeline. Running tweens can be reached by handle, id or
 * target, and a tween runs on when the handle returned for it is dropped.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Reset.h"
#include "platform/engine/Time.h"
#include "platform/ui/Ease.h"
#include "platform/ui/Scheduler.h"
#include "platform/ui/Sequence.h"
#include "platform/ui/Tween.h"
#include "tests/support/WorldFixture.h"

using engine::GameObject;
using ui::Ease;
using ui::Sequence;
using ui::Tween;

namespace {

using Trace = std::vector<std::string>;

std::string At(const std::string& what) {
    return what + "@" + std::to_string(engine::Time::FrameCount());
}

// A float that a tween moves, with the number of times it was set.
struct Value {
    float v = 0;
    int sets = 0;
};

// The getter and setter each hold a share of x, so the value lives as long as they do. Linear
// easing makes expected values plain proportions: 0 to 10 over 1 s is 5 at frame 30. A later
// SetEase replaces it.
Tween Move(const std::shared_ptr<Value>& x, float end, float duration) {
    return Tween::To([x] { return x->v; },
                     [x](float v) {
                         x->v = v;
                         ++x->sets;
                     },
                     end, duration)
        .SetEase(Ease::Linear);
}

class TweenTest : public testsupport::WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        // Starts the engine clock now, so that the first frame is a full step like every other.
        engine::Time::RealtimeSinceStartup();
    }
};

}  // namespace

TEST(EaseTest, CurvesHaveTheirTextbookValues) {
    struct Case {
        Ease ease;
        float at25, at50;
    };
    // Worked by hand from the usual definitions (Back overshoot 1.70158, 1.70158 * 1.525 in-out).
    const std::vector<Case> cases = {
        {Ease::Linear, 0.25f, 0.5f},
        {Ease::InSine, 0.0761205f, 0.2928932f},
        {Ease::OutSine, 0.3826834f, 0.7071068f},
        {Ease::InOutSine, 0.1464466f, 0.5f},
        {Ease::InQuad, 0.0625f, 0.25f},
        {Ease::OutQuad, 0.4375f, 0.75f},
        {Ease::InOutQuad, 0.125f, 0.5f},
        {Ease::InCubic, 0.015625f, 0.125f},
        {Ease::OutCubic, 0.578125f, 0.875f},
        {Ease::InOutCubic, 0.0625f, 0.5f},
        {Ease::InQuart, 0.00390625f, 0.0625f},
        {Ease::OutQuart, 0.68359375f, 0.9375f},
        {Ease::InOutQuart, 0.03125f, 0.5f},
        {Ease::InExpo, 0.0055243f, 0.03125f},
        {Ease::OutExpo, 0.8232233f, 0.96875f},
        {Ease::InOutExpo, 0.015625f, 0.5f},
        {Ease::InBack, -0.0641366f, -0.0876975f},
        {Ease::OutBack, 0.8174097f, 1.0876975f},
        {Ease::InOutBack, -0.0996818f, 0.5f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(ui::EaseName(c.ease)));
        // The ends must be exact, which a bare formula need not give: in-expo, 2 to the power 10(t
        // - 1), is about 0.001 at t = 0. Times outside 0 to 1 are held to the ends.
        EXPECT_EQ(ui::EaseValue(c.ease, 0), 0.f);
        EXPECT_NEAR(ui::EaseValue(c.ease, 0.25f), c.at25, 1e-5);
        EXPECT_NEAR(ui::EaseValue(c.ease, 0.5f), c.at50, 1e-5);
        EXPECT_EQ(ui::EaseValue(c.ease, 1), 1.f);
        EXPECT_EQ(ui::EaseValue(c.ease, -1), 0.f);
        EXPECT_EQ(ui::EaseValue(c.ease, 2), 1.f);
    }
}

TEST_F(TweenTest, ATweenReachesItsEndAfterItsDuration) {
    auto x = std::make_shared<Value>();
    x->v = 2;
    int completes = 0;
    auto t = Move(x, 12, 1).OnComplete([&] { ++completes; });
    // Halfway from 2 to 12 is 7. The 59th frame must still fall short, and the 60th must land on
    // 12 exactly and end the tween, so that sets stays at 60 afterwards.
    RunFrames(30);
    EXPECT_NEAR(x->v, 7, 1e-4);
    RunFrames(29);
    EXPECT_LT(x->v, 12);
    EXPECT_TRUE(t.IsActive());
    RunFrames(1);
    EXPECT_EQ(x->v, 12);
    EXPECT_EQ(completes, 1);
    EXPECT_FALSE(t.IsActive());
    RunFrames(10);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(x->sets, 60);
    EXPECT_EQ(Tween::ActiveCount(), 0);
}

TEST_F(TweenTest, ATweenMadeInAFrameShowsItsStartValueInThatFrame) {
    struct Starter : engine::Component {
        std::shared_ptr<Value> x = std::make_shared<Value>();
        std::vector<float> seen;
        bool made = false;
        void Update() override {
            // The frame that makes the tween takes no time off its duration: that frame writes 0,
            // and the 30 after it write the rest, 31 writes in all.
            if (!made) Move(x, 1, 0.5f);
            made = true;
        }
        void LateUpdate() override { seen.push_back(x->v); }
    };
    auto& s = GameObject::Create("starter").AddComponent<Starter>();
    RunFrames(1);
    EXPECT_EQ(s.x->sets, 1) << "the start value is set before the first render";
    EXPECT_EQ(s.x->v, 0);
    RunFrames(30);
    EXPECT_EQ(s.x->v, 1);
    EXPECT_EQ(s.x->sets, 31);
}

TEST_F(TweenTest, EasingShapesTheValue) {
    auto x = std::make_shared<Value>();
    Move(x, 100, 1).SetEase(Ease::InQuad);
    auto y = std::make_shared<Value>();
    Move(y, 100, 1).SetEase(Ease::OutCubic);
    RunFrames(15);
    EXPECT_NEAR(x->v, 6.25, 1e-3);
    EXPECT_NEAR(y->v, 57.8125, 1e-3);
}

TEST_F(TweenTest, OtherValueTypesMoveComponentwise) {
    engine::Vec2 v2{0, 10};
    engine::Vec3 v3{1, 2, 3};
    engine::Color c = engine::Color::Black();
    int n = 0;
    // The lambdas hold references to locals, which stay valid because the 60 frames below end the
    // tweens before the test returns. After 15 frames each component has gone a quarter of its own
    // way, such as v2.y from 10 to 7.5.
    Tween::To([&] { return v2; }, [&](engine::Vec2 v) { v2 = v; }, engine::Vec2{10, 0}, 1)
        .SetEase(Ease::Linear);
    Tween::To([&] { return v3; }, [&](engine::Vec3 v) { v3 = v; }, engine::Vec3{3, 2, 1}, 1)
        .SetEase(Ease::Linear);
    Tween::To([&] { return c; }, [&](engine::Color v) { c = v; }, engine::Color::Clear().WithAlpha(0.5f), 1)
        .SetEase(Ease::Linear);
    Tween::ToInt([&] { return n; }, [&](int v) { n = v; }, 1000, 1).SetEase(Ease::Linear);
    RunFrames(15);
    EXPECT_NEAR(v2.x, 2.5, 1e-4);
    EXPECT_NEAR(v2.y, 7.5, 1e-4);
    EXPECT_NEAR(v3.x, 1.5, 1e-4);
    EXPECT_NEAR(v3.z, 2.5, 1e-4);
    EXPECT_NEAR(c.a, 0.875, 1e-4);
    EXPECT_EQ(n, 250);
    RunFrames(45);
    EXPECT_EQ(v3, (engine::Vec3{3, 2, 1}));
    EXPECT_EQ(n, 1000);
}

TEST_F(TweenTest, ADelayedTweenTakesItsStartValueWhenTheDelayEnds) {
    auto x = std::make_shared<Value>();
    int starts = 0;
    // The delay ends at frame 30, and until then neither OnStart nor the setter runs. The start
    // value is read at that point, so the 6 put in at frame 15 counts, and halfway the value is 6
    // + 4 / 2 = 8.
    Move(x, 10, 0.5f).SetDelay(0.5f).OnStart([&] { ++starts; });
    RunFrames(15);
    x->v = 6;  // changed while the tween waits
    RunFrames(14);
    EXPECT_EQ(starts, 0);
    EXPECT_EQ(x->sets, 0);
    RunFrames(1);
    EXPECT_EQ(starts, 1);
    EXPECT_NEAR(x->v, 6, 1e-4);
    RunFrames(15);
    EXPECT_NEAR(x->v, 8, 1e-4);
    RunFrames(15);
    EXPECT_EQ(x->v, 10);
    EXPECT_EQ(starts, 1);
}

TEST_F(TweenTest, CallbacksRunOnceEachInTheirOrder) {
    auto x = std::make_shared<Value>();
    Trace trace;
    int updates = 0;
    Move(x, 1, 1)
        .OnStart([&] { trace.push_back(At("start")); })
        .OnUpdate([&] { ++updates; })
        .OnStepComplete([&] { trace.push_back(At("step")); })
        .OnComplete([&] { trace.push_back(At("complete")); })
        .OnKill([&] { trace.push_back(At("kill")); });
    RunFrames(120);
    EXPECT_EQ(trace, (Trace{"start@1", "step@60", "complete@60", "kill@60"}));
    EXPECT_EQ(updates, 60);
}

TEST_F(TweenTest, LoopsRestartOrGoBackAndForth) {
    struct Case {
        ui::LoopType type;
        float at75, at125, end;  // after 0.75 s, 1.25 s, and the end of 2 loops of 1 s
    };
    const std::vector<Case> cases = {
        {ui::LoopType::Restart, 7.5f, 2.5f, 10},
        {ui::LoopType::Yoyo, 7.5f, 7.5f, 0},
    };
    for (const auto& c : cases) {
        auto x = std::make_shared<Value>();
        int steps = 0, completes = 0;
        // At 1.25 s a restarted loop has climbed from 0 to 2.5, while a yoyo has come back from 10
        // to 7.5 and so ends its second loop at 0. OnStepComplete runs once for each loop,
        // OnComplete once for the tween.
        Move(x, 10, 1).SetLoops(2, c.type).OnStepComplete([&] { ++steps; }).OnComplete([&] { ++completes; });
        RunFrames(45);
        EXPECT_NEAR(x->v, c.at75, 1e-3);
        RunFrames(30);
        EXPECT_NEAR(x->v, c.at125, 1e-3);
        RunFrames(45);
        EXPECT_EQ(x->v, c.end);
        EXPECT_EQ(steps, 2);
        EXPECT_EQ(completes, 1);
    }
    // Endless loops run until killed; Complete ends the running loop.
    auto x = std::make_shared<Value>();
    auto t = Move(x, 10, 1).SetLoops(-1, ui::LoopType::Yoyo);
    // 7.5 s is the middle of the eighth loop. Odd loops go from 0 to 10 and even ones from 10 to
    // 0, so Complete ends this one at 0.
    RunFrames(60 * 7 + 30);
    EXPECT_NEAR(x->v, 5, 1e-3);
    EXPECT_TRUE(t.IsActive());
    t.Complete();
    EXPECT_EQ(x->v, 0) << "the eighth loop runs backwards";
    EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenTest, KillStopsATweenWhereItIsOrCompletesIt) {
    struct Case {
        const char* name;
        std::function<int(Tween&)> kill;
        bool complete;
    };
    const int target = 0;
    const std::vector<Case> cases = {
        {"handle",
         [](Tween& t) {
             t.Kill();
             return 1;
         },
         false},
        {"handle, complete",
         [](Tween& t) {
             t.Kill(true);
             return 1;
         },
         true},
        {"id", [](Tween&) { return Tween::KillById("fade"); }, false},
        {"id, complete", [](Tween&) { return Tween::KillById("fade", true); }, true},
        {"target", [&](Tween&) { return Tween::KillTarget(&target); }, false},
        {"all, complete", [](Tween&) { return Tween::KillAll(true); }, true},
    };
    for (const auto& c : cases) {
        auto x = std::make_shared<Value>();
        int completes = 0, kills = 0;
        // Each row kills this tween at frame 30, at value 5, and 60 more frames show whether it
        // moves again: it stays at 5, or at 10 if completed. OnKill runs once either way.
        auto t = Move(x, 10, 1).SetId("fade").SetTarget(&target).OnComplete([&] { ++completes; }).OnKill([&] {
            ++kills;
        });
        auto other = std::make_shared<Value>();
        Move(other, 10, 1).SetId("other");
        RunFrames(30);
        EXPECT_TRUE(Tween::IsTweening("fade")) << c.name;
        EXPECT_TRUE(Tween::IsTweeningTarget(&target)) << c.name;
        int killed = c.kill(t);
        RunFrames(60);
        EXPECT_GE(killed, 1) << c.name;
        EXPECT_FALSE(t.IsActive()) << c.name;
        EXPECT_FALSE(Tween::IsTweening("fade")) << c.name;
        EXPECT_EQ(completes, c.complete ? 1 : 0) << c.name;
        EXPECT_EQ(kills, 1) << c.name;
        EXPECT_NEAR(x->v, c.complete ? 10 : 5, 1e-3) << c.name;
        if (std::string(c.name).rfind("all", 0) != 0) {
            EXPECT_EQ(other->v, 10) << c.name << ": others go on";
        }
        t.Kill();  // killing again does nothing
        EXPECT_EQ(kills, 1) << c.name;
    }
}

TEST_F(TweenTest, UnscaledTweensRunWhileTimeIsStopped) {
    auto scaled = std::make_shared<Value>();
    auto unscaled = std::make_shared<Value>();
    Move(scaled, 1, 1);
    Move(unscaled, 1, 1).SetUpdate(true);
    engine::Time::SetTimeScale(0);
    RunFrames(30);
    EXPECT_EQ(scaled->v, 0);
    EXPECT_NEAR(unscaled->v, 0.5, 1e-4);
    RunFrames(30);
    EXPECT_EQ(unscaled->v, 1);
    // No scaled time has passed so far, so the first tween is still at its start. At scale 2, 15
    // frames are half a second and bring it to 0.5.
    engine::Time::SetTimeScale(2);
    RunFrames(15);
    EXPECT_NEAR(scaled->v, 0.5, 1e-4);
}

TEST_F(TweenTest, ATweenBoundToADestroyedObjectNeverTouchesIt) {
    struct Fader : engine::Component {
        float alpha = 1;
        std::shared_ptr<bool> destroyed;
        void OnDestroy() override { *destroyed = true; }
    };
    auto destroyed = std::make_shared<bool>(false);
    auto& obj = GameObject::Create("label");
    auto& fader = obj.AddComponent<Fader>();
    fader.destroyed = destroyed;
    int touchedAfter = 0, callbacks = 0;
    Fader* f = &fader;
    // The setter tests the shared flag before it touches f, so a late call would be counted and
    // not write through a dangling pointer. The 80 frames exceed the one-second duration, so zero
    // callbacks means that neither completion nor kill is announced once the linked object goes.
    auto t = Tween::To([f] { return f->alpha; },
                       [f, destroyed, &touchedAfter](float a) {
                           if (*destroyed)
                               ++touchedAfter;
                           else
                               f->alpha = a;
                       },
                       0.f, 1)
                 .SetLink(engine::Ref<GameObject>(obj))
                 .OnComplete([&] { ++callbacks; })
                 .OnKill([&] { ++callbacks; });
    EXPECT_TRUE(Tween::IsTweeningTarget(&obj)) << "the linked object is the target";
    RunFrames(20);
    GameObject::Destroy(obj);
    RunFrames(60);
    EXPECT_TRUE(*destroyed);
    EXPECT_EQ(touchedAfter, 0);
    EXPECT_EQ(callbacks, 0);
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(Tween::ActiveCount(), 0);

    // Any liveness check works the same way; nested in a sequence, only that tween stops.
    bool alive = true;
    auto a = std::make_shared<Value>(), b = std::make_shared<Value>();
    // The check turns false at 0.5 s, so a stops near 0.5; the tolerance of 0.02 allows for one
    // frame, about 0.017. The joined b runs to its end, which shows that the sequence itself goes
    // on.
    auto s = Sequence::Create().Append(Move(a, 1, 1).SetLink([&] { return alive; })).Join(Move(b, 1, 1));
    RunFrames(30);
    alive = false;
    RunFrames(30);
    EXPECT_NEAR(a->v, 0.5, 0.02);
    EXPECT_EQ(b->v, 1);
}

TEST_F(TweenTest, SequencePlaysItsItemsInOrder) {
    auto x = std::make_shared<Value>();
    auto y = std::make_shared<Value>();
    Trace trace;
    auto mark = [&](const char* what) { return [&trace, what] { trace.push_back(At(what)); }; };
    // x goes to 5 by 0.5 s, the pause ends at 0.75 s, where the callback sits, and x goes to 10 by
    // 1.25 s. Join starts y together with the tween appended before it, at 0.75 s, so y ends at 1
    // s, frame 60, and adds nothing to the length.
    auto s = Sequence::Create()
                 .Append(Move(x, 5, 0.5f).OnComplete(mark("x to 5")))
                 .AppendInterval(0.25f)
                 .AppendCallback(mark("callback"))
                 .Append(Move(x, 10, 0.5f).OnComplete(mark("x to 10")))
                 .Join(Move(y, 1, 0.25f).OnComplete(mark("y")))
                 .InsertCallback(0, mark("at zero"))
                 .OnComplete(mark("sequence"));
    EXPECT_FLOAT_EQ(s.Duration(), 1.25f);
    RunFrames(60);
    EXPECT_NEAR(x->v, 7.5, 1e-3) << "the second tween starts from where the first left the value";
    RunFrames(60);
    const Trace expected = {"at zero@1", "x to 5@30", "callback@45", "y@60", "x to 10@75", "sequence@75"};
    EXPECT_EQ(trace, expected);
    EXPECT_EQ(x->v, 10);
    EXPECT_FALSE(s.IsActive());
}

TEST_F(TweenTest, OneLongStepFinishesASequenceInTimelineOrder) {
    auto x = std::make_shared<Value>();
    Trace trace;
    auto mark = [&](const char* what) { return [&trace, what] { trace.push_back(what); }; };
    auto s = Sequence::Create()
                 .Append(Move(x, 5, 0.5f).OnComplete(mark("first")))
                 .AppendCallback(mark("callback"))
                 .Append(Move(x, 10, 0.5f).OnComplete(mark("second")))
                 .OnComplete(mark("sequence"));
    // At scale 100 a frame of 1/60 s counts as about 1.67 s, past the end of the whole 1 s
    // timeline. The items must still finish in their order.
    engine::Time::SetTimeScale(100);
    RunFrames(2);
    EXPECT_EQ(trace, (Trace{"first", "callback", "second", "sequence"}));
    EXPECT_EQ(x->v, 10);
}

TEST_F(TweenTest, ACountdownOfANestedSequenceAndAJoinedFill) {
    // A fill rising over 3 s, joined with three steps of (wait 1 s, count down).
    auto fill = std::make_shared<Value>();
    int label = 3;
    bool done = false;
    auto make = [&] {
        auto steps = Sequence::Create();
        // The callbacks fall at 1, 2 and 3 s, so this inner sequence lasts as long as the fill it
        // is joined to, and the count reaches 0 as the fill ends.
        for (int i = 0; i < 3; ++i) steps.AppendInterval(1).AppendCallback([&] { --label; });
        return Sequence::Create().Append(Move(fill, 1, 3)).Join(steps).OnComplete([&] { done = true; });
    };
    auto countdown = make();
    RunFrames(60);
    EXPECT_EQ(label, 2);
    EXPECT_NEAR(fill->v, 1 / 3.f, 1e-3);
    RunFrames(120);
    EXPECT_EQ(label, 0);
    EXPECT_TRUE(done);

    // Stopped while it runs: no completion.
    label = 3;
    done = false;
    fill->v = 0;
    countdown = make();
    RunFrames(90);
    // At 1.5 s one count has been made, leaving 2. Killing the outer sequence stops the nested one
    // too, so the counts due at 2 and 3 s do not come.
    countdown.Kill();
    RunFrames(120);
    EXPECT_EQ(label, 2);
    EXPECT_FALSE(done);
}

TEST_F(TweenTest, ASequenceLoopsRestartingItsTweens) {
    auto x = std::make_shared<Value>();
    int calls = 0;
    Sequence::Create()
        .AppendCallback([&] { ++calls; })
        .Append(Move(x, 10, 1))
        .Append(Move(x, 20, 1))
        .SetLoops(2);
    // One loop lasts 2 s, so 2.5 s is half a second into the second one. The first tween keeps its
    // start value of 0 there; read afresh, it would start from 20 and stand at 15.
    RunFrames(150);
    EXPECT_NEAR(x->v, 5, 1e-3) << "the first tween plays again from its start value";
    EXPECT_EQ(calls, 2);
    RunFrames(90);
    EXPECT_EQ(x->v, 20);
}

TEST_F(TweenTest, AKeptTweenPlaysBackwardsAndForwards) {
    auto x = std::make_shared<Value>();
    int rewinds = 0, completes = 0;
    // Without auto-kill the tween stays active but idle once it ends at frame 60. Then 30 frames
    // backwards give 5, the next 40 reach 0 and rewind once, and playing forward completes it a
    // second time.
    auto t = Move(x, 10, 1).SetAutoKill(false).OnRewind([&] { ++rewinds; }).OnComplete([&] { ++completes; });
    RunFrames(90);
    EXPECT_EQ(x->v, 10);
    EXPECT_TRUE(t.IsActive());
    EXPECT_FALSE(t.IsPlaying());
    t.PlayBackwards();
    RunFrames(30);
    EXPECT_NEAR(x->v, 5, 1e-3);
    RunFrames(40);
    EXPECT_EQ(x->v, 0);
    EXPECT_EQ(rewinds, 1);
    t.PlayForward();
    RunFrames(60);
    EXPECT_EQ(x->v, 10);
    EXPECT_EQ(completes, 2);
}

TEST_F(TweenTest, AThrowingSetterKillsOnlyItsTween) {
    auto good = std::make_shared<Value>();
    Move(good, 1, 1);
    int calls = 0;
    auto bad = Tween::To([] { return 0.f; },
                         [&](float) {
                             // The exception does not leave the frame: it is logged with the
                             // tween's id, the setter is not called a fourth time, and the other
                             // tween goes on to 1.
                             if (++calls == 3) throw std::runtime_error("no label");
                         },
                         1, 1)
                   .SetId("score");
    RunFrames(60);
    EXPECT_FALSE(bad.IsActive());
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(good->v, 1);
    EXPECT_TRUE(LogLines().Contains("Exception in tween 'score': no label", engine::LogLevel::Error));
}

TEST_F(TweenTest, InitIsLazyAndSetsTheDefaults) {
    EXPECT_FALSE(Tween::Initialized());
    auto x = std::make_shared<Value>();
    // Making a tween starts the system with its default settings. Halfway, out-quad gives 1 - 0.5
    // squared, 75 of 100, against 50 for linear.
    Tween::To([x] { return x->v; }, [x](float v) { x->v = v; }, 100, 1);  // before any Init
    EXPECT_TRUE(Tween::Initialized());
    RunFrames(30);
    EXPECT_NEAR(x->v, 75, 1e-3) << "out-quad by default";

    Tween::Init({.defaultEase = Ease::Linear});
    auto y = std::make_shared<Value>();
    Tween::To([y] { return y->v; }, [y](float v) { y->v = v; }, 100, 1);
    RunFrames(30);
    EXPECT_NEAR(y->v, 50, 1e-3);
    EXPECT_EQ(x->v, 100) << "the earlier tween ran on";

    // Reached while y is halfway, so the zero count shows that the reset drops running tweens as
    // well as the settings.
    engine::ResetWorld();
    EXPECT_FALSE(Tween::Initialized());
    EXPECT_EQ(Tween::Settings().defaultEase, Ease::OutQuad);
    EXPECT_EQ(Tween::ActiveCount(), 0);
}

TEST_F(TweenTest, ATweenStartedByALateTaskShowsItsStartValueThatFrame) {
    auto x = std::make_shared<Value>();
    x->v = 3;
    ui::Scheduler::Default().RunTask(
        [](std::shared_ptr<Value> v) -> engine::Routine {
            // Moves the making of the tween from RunTask into the late segment of frame 1. Its
            // start value is still written in that frame, once and unchanged at 3.
            co_await engine::NextFrame{};
            Move(v, 0, 1);
        }(x),
        ui::Segment::LateUpdate);
    RunFrames(1);
    EXPECT_EQ(x->sets, 1);
    EXPECT_EQ(x->v, 3);
}
