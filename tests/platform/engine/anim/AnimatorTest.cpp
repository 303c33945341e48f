/*
 * Tests engine::Animator, which runs an AnimatorController: states with clips, joined by
 * transitions that depend on parameters or exit times. A test builds a controller, hands it over
 * with SetController(), changes parameters and then steps time with Advance() or RunFrames(). The
 * first update enters the default state and may already take a transition out of it. Most clips
 * hold x at one value, so x tells which state's clip is applied, while the enter and exit
 * callbacks record the order of changes. The last tests cover faulty transitions in the builder
 * and controllers read from JSON.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/anim/Animator.h"
#include "tests/platform/engine/anim/AnimTestSupport.h"
#include "tests/support/WorldFixture.h"

namespace {

using engine::AnimationClip;
using engine::AnimatorController;
using engine::ClipPtr;
using engine::GameObject;
using engine::WrapMode;

// A clip that holds x at `x` for `length` seconds.
ClipPtr Hold(const std::string& name, float x, float length = 1, WrapMode wrap = WrapMode::Once) {
    // A single key gives the same x at any time, so a clip's length matters here for exit times
    // and normalised time, not for the pose.
    return AnimationClip::Builder(name)
        .Length(length)
        .Wrap(wrap)
        .Curve("", engine::AnimatedProperty::PositionX, engine::AnimationCurve{{0, x}})
        .Build();
}

// Gives each test one object with an Animator that has no controller yet. The pointers refer to
// things the engine created, so the fixture does not delete them.
class AnimatorTest : public testsupport::WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        object = &GameObject::Create("background");
        animator = &object->AddComponent<engine::Animator>();
        animator->SetOnStateEnter([this](const std::string& s) { trace.push_back("enter " + s); });
        animator->SetOnStateExit([this](const std::string& s) { trace.push_back("exit " + s); });
    }
    // Reports the current state, which during a fade is still the source; the destination is read
    // from GetNextStateInfo().
    std::string State() const { return animator->GetCurrentStateInfo().name; }
    float X() const { return object->LocalPosition().x; }

    GameObject* object = nullptr;
    engine::Animator* animator = nullptr;
    // Holds state changes in the order the callbacks report them, as "enter X" and "exit X".
    std::vector<std::string> trace;
};

// The play screen's background: one state per reached mark, reached from anywhere by its trigger.
engine::ControllerPtr BackgroundController() {
    const char* names[] = {"Reset",      "FirstStar",   "SecondStar", "ThirdStar",
                           "FirstCrown", "SecondCrown", "ThirdCrown"};
    AnimatorController::Builder b("Background");
    // Each state holds x at its own index, so "SecondStar" at index 2 shows x = 2. "Reset" is
    // added first and becomes the default state. The loop's bound must match the number of names.
    for (int i = 0; i < 7; ++i) {
        b.Trigger(names[i]);
        b.State(names[i], Hold(names[i], float(i), 1, WrapMode::Loop));
    }
    // If() applies to the transition added just before it, so each state is reached by the trigger
    // that bears its own name.
    for (const char* n : names) b.AnyTransition(n).If(n);
    return b.Build();
}

TEST_F(AnimatorTest, TriggersMoveBetweenStatesInTheSameFrame) {
    animator->SetController(BackgroundController());
    RunFrames(1);
    EXPECT_EQ(State(), "Reset");
    EXPECT_EQ(trace, std::vector<std::string>{"enter Reset"});

    animator->SetTrigger("SecondStar");
    // One frame is enough for the trigger to be used, the state to change and the new clip's pose
    // to be applied.
    RunFrames(1);
    EXPECT_EQ(State(), "SecondStar");
    EXPECT_FLOAT_EQ(X(), 2);
    EXPECT_FALSE(animator->IsTriggerSet("SecondStar"));  // consumed

    // A trigger of the state already shown is left set (its any-state transition does not go to itself).
    animator->SetTrigger("SecondStar");
    RunFrames(3);
    EXPECT_EQ(State(), "SecondStar");
    EXPECT_TRUE(animator->IsTriggerSet("SecondStar"));
    animator->ResetTrigger("SecondStar");
    EXPECT_FALSE(animator->IsTriggerSet("SecondStar"));

    animator->SetTrigger("Reset");
    RunFrames(1);
    EXPECT_EQ(State(), "Reset");
    // Without a duration, the old state is left before the new one is entered; a fade reverses
    // that order, as CrossFadeBlendsAndReportsBothStates shows.
    EXPECT_EQ(trace, (std::vector<std::string>{"enter Reset", "exit Reset", "enter SecondStar",
                                               "exit SecondStar", "enter Reset"}));
}

TEST_F(AnimatorTest, TriggerWaitsForAStateThatUsesIt) {
    auto c = AnimatorController::Builder("tab")
                 .Trigger("showtoleft")
                 .Bool("ready")
                 .State("Idle", Hold("idle", 0))
                 .State("Waiting", Hold("waiting", 1))
                 .State("Shown", Hold("shown", 2))
                 .Transition("Idle", "Waiting")
                 .If("ready")
                 .Transition("Waiting", "Shown")
                 .If("showtoleft")
                 .Build();
    animator->SetController(c);
    animator->SetTrigger("showtoleft");
    RunFrames(2);
    EXPECT_EQ(State(), "Idle");
    // No transition out of Idle asks for this trigger, so it is kept for later instead of being
    // dropped at the end of the frame.
    EXPECT_TRUE(animator->IsTriggerSet("showtoleft"));
    animator->SetBool("ready", true);
    // The trigger has been set all along, yet the move to Shown waits for the next frame: an
    // update takes one of these transitions, not the whole chain.
    RunFrames(1);
    EXPECT_EQ(State(), "Waiting");
    RunFrames(1);
    EXPECT_EQ(State(), "Shown");
    EXPECT_FALSE(animator->IsTriggerSet("showtoleft"));
}

TEST_F(AnimatorTest, BoolFlagShowsAndHidesWithClipEvents) {
    // The long-tile touch glow: "show" set on touch, cleared on release; the clips turn the renderer on
    // at the start of showing and off when hiding completes.
    auto show = AnimationClip::Builder("show")
                    .Length(0.2f)
                    .Alpha("", {{0, 0}, {0.2f, 1}})
                    .Event(0, "OnAnimationShowStart")
                    .Build();
    auto hide = AnimationClip::Builder("hide")
                    .Length(0.2f)
                    .Alpha("", {{0, 1}, {0.2f, 0}})
                    .Event(0.2f, "OnAnimationHideComplete")
                    .Build();
    // Hidden has no clip, so it fires no events and leaves the alpha alone. The two IfNot and If
    // transitions between Show and Hide let the flag turn the glow round in either direction.
    auto c = AnimatorController::Builder("glow")
                 .Bool("show")
                 .State("Hidden", nullptr)
                 .State("Show", show)
                 .State("Hide", hide)
                 .Transition("Hidden", "Show")
                 .If("show")
                 .Transition("Show", "Hide")
                 .IfNot("show")
                 .Transition("Hide", "Show")
                 .If("show")
                 .Build();
    auto& tint = object->AddComponent<animtest::TintProbe>();
    auto& log = object->AddComponent<animtest::MessageLog>();
    log.Listen({"OnAnimationShowStart", "OnAnimationHideComplete"});
    animator->SetController(c);
    RunFrames(1);
    EXPECT_EQ(State(), "Hidden");
    EXPECT_TRUE(log.calls.empty());

    animator->SetBool("show", true);
    // The frame that enters Show displays the clip's start, so alpha is 0 and the event at time 0
    // fires at once.
    RunFrames(1);
    EXPECT_EQ(log.calls, std::vector<std::string>{"OnAnimationShowStart()"});
    EXPECT_FLOAT_EQ(tint.color.a, 0);
    // The clip lasts 0.2 s, or 12 frames. The rest show that it holds its last pose and does not
    // fire the start event again.
    RunFrames(30);
    EXPECT_FLOAT_EQ(tint.color.a, 1);
    EXPECT_EQ(log.calls.size(), 1u);

    animator->SetBool("show", false);
    // The first of the six frames shows the start of the hiding clip and five move it to about
    // 0.083 s, short of the completion event at 0.2 s.
    RunFrames(6);
    EXPECT_EQ(State(), "Hide");
    EXPECT_EQ(log.Count("OnAnimationHideComplete()"), 0);
    RunFrames(30);
    EXPECT_EQ(log.Count("OnAnimationHideComplete()"), 1);
    EXPECT_FLOAT_EQ(tint.color.a, 0);
}

TEST_F(AnimatorTest, ExitTimeEndsAStateAfterItsClip) {
    // Exit time is counted in clip lengths, so 1 means the end of the 0.5 s clip. The transition
    // out of Burst has no other condition.
    auto c = AnimatorController::Builder("best")
                 .Trigger("NewBest")
                 .State("Idle", nullptr)
                 .State("Burst", Hold("burst", 5, 0.5f))
                 .State("Done", Hold("done", 9))
                 .Transition("Idle", "Burst")
                 .If("NewBest")
                 .Transition("Burst", "Done")
                 .ExitTime(1)
                 .Build();
    animator->SetController(c);
    animator->SetTrigger("NewBest");
    // Enters Idle and goes straight on to Burst, which starts at time 0. The 0.1 s are not
    // credited to Burst: the next step alone gives 0.3 / 0.5 = 0.6.
    animator->Advance(0.1f);
    EXPECT_EQ(State(), "Burst");
    EXPECT_FLOAT_EQ(X(), 5);
    animator->Advance(0.3f);
    EXPECT_EQ(State(), "Burst");
    EXPECT_NEAR(animator->GetCurrentStateInfo().normalizedTime, 0.6f, 1e-5f);
    animator->Advance(0.3f);  // normalised 1.2
    EXPECT_EQ(State(), "Done");
    EXPECT_FLOAT_EQ(X(), 9);
}

TEST_F(AnimatorTest, LoopingExitTimeWaitsForTheNextCrossing) {
    // The clip lasts one second, so normalised time equals seconds. In a looping state the exit
    // point comes round at 0.5, 1.5, 2.5 and so on, and the flag has to be set in the step that
    // crosses one of them.
    auto c = AnimatorController::Builder("pulse")
                 .Bool("stop")
                 .State("Pulse", Hold("pulse", 1, 1, WrapMode::Loop))
                 .State("Still", Hold("still", 0))
                 .Transition("Pulse", "Still")
                 .If("stop")
                 .ExitTime(0.5f)
                 .Build();
    animator->SetController(c);
    animator->Advance(0);
    animator->Advance(0.7f);  // crossed 0.5 without the flag
    // The exit point of this pass is already behind, so setting the flag now must not cause a late
    // exit.
    animator->SetBool("stop", true);
    animator->Advance(0.5f);  // 1.2: no crossing of x.5
    EXPECT_EQ(State(), "Pulse");
    animator->Advance(0.4f);  // 1.6: crosses 1.5
    EXPECT_EQ(State(), "Still");
}

TEST_F(AnimatorTest, NumberConditionsCompareWithTheirThreshold) {
    // The lives popup picks "life" + amount; a float picks a speed state.
    auto c = AnimatorController::Builder("lives")
                 .Int("amount")
                 .Float("speed", 1)
                 .State("Idle", Hold("idle", 0, 1, WrapMode::Loop))
                 .State("life2", Hold("life2", 2))
                 .State("NotOne", Hold("n", 3))
                 .State("Fast", Hold("fast", 4))
                 .State("Slow", Hold("slow", 5))
                 .AnyTransition("life2")
                 .Equals("amount", 2)
                 .Transition("Idle", "NotOne")
                 .NotEqual("amount", 1)
                 .Transition("Idle", "Fast")
                 .Greater("speed", 1.5f)
                 .Transition("Idle", "Slow")
                 .Less("speed", 0.5f)
                 .Build();
    struct Case {
        int amount;
        float speed;
        const char* state;
    };
    // The case {2, 1} satisfies both the any-state transition and NotEqual from Idle; the
    // any-state one, which is also declared first, wins. The case {1, 1.5} sits exactly on the
    // threshold and stays in Idle, since Greater is strict.
    const Case cases[] = {
        {1, 1, "Idle"}, {2, 1, "life2"},    {3, 1, "NotOne"},
        {1, 2, "Fast"}, {1, 0.25f, "Slow"}, {1, 1.5f, "Idle"},
    };
    for (const auto& k : cases) {
        // Setting the controller again starts each case from Idle. Both parameters are then set
        // before the update, so no value from the case before decides the result.
        animator->SetController(c);
        animator->SetInteger("amount", k.amount);
        animator->SetFloat("speed", k.speed);
        animator->Advance(0.1f);
        EXPECT_EQ(State(), k.state) << k.amount << " " << k.speed;
        EXPECT_EQ(animator->GetInteger("amount"), k.amount);
        EXPECT_FLOAT_EQ(animator->GetFloat("speed"), k.speed);
    }
}

TEST_F(AnimatorTest, CrossFadeBlendsAndReportsBothStates) {
    auto c = AnimatorController::Builder("fade")
                 .Trigger("go")
                 .State("A", Hold("a", 0, 1, WrapMode::Loop))
                 .State("B", Hold("b", 10, 1, WrapMode::Loop))
                 .Transition("A", "B")
                 .If("go")
                 .Duration(0.5f)
                 .Build();
    animator->SetController(c);
    animator->Advance(0);
    animator->SetTrigger("go");
    // The fade starts in this step at weight 0 and its 0.1 s are not counted. Otherwise the next
    // step would reach 0.35 of 0.5 and x would be 7, not 5.
    animator->Advance(0.1f);
    EXPECT_TRUE(animator->IsInTransition());
    EXPECT_EQ(State(), "A");
    // An assertion, because the value is dereferenced on the next line and is absent outside a
    // fade.
    ASSERT_TRUE(animator->GetNextStateInfo());
    EXPECT_EQ(animator->GetNextStateInfo()->name, "B");
    animator->Advance(0.25f);
    EXPECT_NEAR(X(), 5, 1e-4f);
    // The second 0.25 completes the duration of 0.5, and B becomes the current state with full
    // weight.
    animator->Advance(0.25f);
    EXPECT_FALSE(animator->IsInTransition());
    EXPECT_EQ(State(), "B");
    EXPECT_FLOAT_EQ(X(), 10);
    // The destination is entered when the fade starts, the source left when it ends.
    EXPECT_EQ(trace, (std::vector<std::string>{"enter A", "enter B", "exit A"}));
}

TEST_F(AnimatorTest, PlayJumpsToAStateAndReportsUnknownNames) {
    animator->SetController(BackgroundController());
    animator->Advance(0);
    // Play() takes effect within the call, with no Advance() before the checks. Its second
    // argument is the normalised time to start from.
    EXPECT_TRUE(animator->Play("ThirdCrown", 0.5f));
    EXPECT_EQ(State(), "ThirdCrown");
    EXPECT_FLOAT_EQ(animator->GetCurrentStateInfo().normalizedTime, 0.5f);
    EXPECT_TRUE(animator->GetCurrentStateInfo().loop);
    EXPECT_FALSE(animator->Play("FourthCrown"));
    EXPECT_TRUE(LogLines().Contains("no state named 'FourthCrown'", engine::LogLevel::Warning));

    animator->SetTrigger("Nope");
    // Set twice to show that a missing parameter is reported once, so code that sets it in every
    // frame does not flood the log.
    animator->SetTrigger("Nope");
    animator->SetBool("FirstStar", true);  // a trigger, not a bool
    EXPECT_EQ(LogLines().Count("parameter 'Nope' does not exist"), 1u);
    EXPECT_TRUE(LogLines().Contains("parameter 'FirstStar' is a trigger, not a bool"));
}

TEST_F(AnimatorTest, ReEnablingStartsAgainFromTheDefaultStateKeepingParameters) {
    auto c = AnimatorController::Builder("tab")
                 .Bool("open")
                 .State("Closed", Hold("closed", 0))
                 .State("Open", Hold("open", 1))
                 .Transition("Closed", "Open")
                 .If("open")
                 .Build();
    animator->SetController(c);
    animator->SetBool("open", true);
    RunFrames(2);
    EXPECT_EQ(State(), "Open");
    object->SetActive(false);
    object->SetActive(true);
    EXPECT_TRUE(animator->GetBool("open"));
    // The restart enters Closed, and the kept flag leads on to Open in the same frame, so the end
    // state alone does not show the detour.
    RunFrames(1);
    EXPECT_EQ(State(), "Open");  // back through Closed, straight on by the kept flag
    // Unlike switching the object off and on, Rebind() also returns parameters to their defaults,
    // so the flag is false and the animator stays in Closed.
    animator->Rebind();
    EXPECT_FALSE(animator->GetBool("open"));
    RunFrames(1);
    EXPECT_EQ(State(), "Closed");
}

TEST_F(AnimatorTest, BuilderLeavesOutFaultyTransitions) {
    // Each condition belongs to the transition before it. Five transitions are faulty in turn: a
    // missing target, an unknown parameter, a number comparison on a bool, IfNot on a trigger, and
    // one with neither condition nor exit time. The last one is sound and the only one kept; the
    // repeated state "A" is kept once.
    auto c = AnimatorController::Builder("bad")
                 .Bool("flag")
                 .Trigger("go")
                 .State("A", nullptr)
                 .State("A", nullptr)
                 .Transition("A", "Missing")
                 .If("flag")
                 .Transition("A", "A")
                 .If("unknown")
                 .Transition("A", "A")
                 .Greater("flag", 1)
                 .Transition("A", "A")
                 .IfNot("go")
                 .Transition("A", "A")
                 .AnyTransition("A")
                 .If("go")
                 .ToSelf()
                 .Build();
    // Faults are logged as errors but do not make Build() fail, so a controller is still returned
    // with the sound parts.
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->States().size(), 1u);
    EXPECT_EQ(c->Transitions().size(), 1u);
    for (const char* problem :
         {"state 'A' named twice", "state 'Missing' does not exist", "parameter 'unknown' does not exist",
          "condition does not suit parameter 'flag'", "condition does not suit parameter 'go'",
          "neither conditions nor an exit time"}) {
        EXPECT_TRUE(LogLines().Contains(problem, engine::LogLevel::Error)) << problem;
    }
}

TEST_F(AnimatorTest, ControllerLoadsFromJson) {
    // "Shown" stands first, but "default" names "Hidden", so the default index below is 1. A
    // "from" of "*" means any state, and the first transition has no "duration", so it switches at
    // once.
    constexpr const char* TEXT = R"({
      "name": "SongListTab", "default": "Hidden",
      "parameters": [ { "name": "showtoleft", "type": "trigger" }, { "name": "hidetoleft", "type": "trigger" },
                      { "name": "count", "type": "int", "default": 4 } ],
      "clips": [ { "name": "in", "length": 0.25, "curves": [ { "property": "position.x", "keys": [[0, -100], [0.25, 0]] } ] },
                 { "name": "out", "length": 0.25, "curves": [ { "property": "position.x", "keys": [[0, 0], [0.25, -100]] } ] } ],
      "states": [ { "name": "Shown", "clip": "in" }, { "name": "Hidden", "clip": "out", "speed": 2 } ],
      "transitions": [ { "from": "*", "to": "Shown", "conditions": [ { "parameter": "showtoleft", "mode": "if" } ] },
                       { "from": "Shown", "to": "Hidden", "conditions": [ { "parameter": "hidetoleft", "mode": "if" } ],
                         "duration": 0.1 } ]
    })";
    auto r = AnimatorController::FromJsonText(TEXT, "tab");
    // Stops the test here with the parser's message, since the controller is dereferenced below.
    ASSERT_TRUE(r.Ok()) << r.error;
    EXPECT_EQ(r.controller->DefaultState(), 1);
    EXPECT_FLOAT_EQ(r.controller->States()[1].options.speed, 2);
    animator->SetController(r.controller);
    // Defaults are in place as soon as the controller is set, before any update.
    EXPECT_EQ(animator->GetInteger("count"), 4);
    animator->SetTrigger("showtoleft");
    animator->Advance(0);
    EXPECT_EQ(State(), "Shown");
    EXPECT_FLOAT_EQ(X(), -100);
    // Half of the 0.25 s clip, so x lies midway between -100 and 0.
    animator->Advance(0.125f);
    EXPECT_FLOAT_EQ(X(), -50);
}

TEST_F(AnimatorTest, DamagedControllerJsonAnswersAClearError) {
    struct Case {
        const char* text;
        const char* error;
    };
    // Each text has one fault, paired with a part of the message it must cause. The transition to
    // "C" carries an exit time so that the missing state is its sole problem, and a clip name not
    // defined in the text is looked up as a resource.
    const Case cases[] = {
        {R"({"states": [)", "not valid JSON"},
        {R"({"parameters": [{"name": "x", "type": "colour"}]})", "unknown type 'colour'"},
        {R"({"states": [{"name": "A", "clip": "nowhere/none"}]})", "resource not found"},
        {R"({"states": [{"name": "A"}], "default": "B"})", "default state 'B' does not exist"},
        {R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "C", "exitTime": 1}]})",
         "state 'C' does not exist"},
        {R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A", "conditions": [{"parameter": "p", "mode": "maybe"}]}]})",
         "unknown mode 'maybe'"},
        {R"({"clips": [{"curves": 1}]})", "clips[0]: curves: expected an array"},
        {R"({"parameters": [{"name": "t", "type": "trigger", "default": true}]})",
         "a trigger has no default"},
    };
    for (const auto& c : cases) {
        engine::ControllerResult r;
        // Damaged input has to come back as an error in the result, not as an exception. The
        // result is declared outside the macro so the checks below can read it.
        EXPECT_NO_THROW(r = AnimatorController::FromJsonText(c.text, "broken"));
        EXPECT_FALSE(r.Ok()) << c.text;
        EXPECT_NE(r.error.find(c.error), std::string::npos) << c.text << " -> " << r.error;
        // The name passed as the second argument must appear in the message, so that a log line
        // tells which controller is damaged.
        EXPECT_NE(r.error.find("controller 'broken'"), std::string::npos) << r.error;
    }
}

}  // namespace
