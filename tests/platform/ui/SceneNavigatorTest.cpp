/*
 * Drives a SceneNavigator through screens, popups, the menu layer and the loading overlay, and
 * checks the order in which scene hooks run. The fixture registers builders by name; a scene built
 * this way carries a Recorder that writes its hooks into one shared trace, and the navigator's
 * focus event adds "=> name" to the same trace. A test makes requests, runs frames until the
 * navigator is idle, then compares the trace or the navigator's state. The trace pointer has to be
 * set before a scene is built, since Recorder writes through it from Awake on. A second fixture
 * builds scenes from images and buttons, to check real taps and the drawing order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/Reset.h"
#include "platform/engine/Tintable.h"
#include "platform/engine/render/NullRenderer.h"
#include "platform/engine/render/RenderPipeline.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/FadeMotion.h"
#include "platform/ui/Image.h"
#include "platform/ui/SceneController.h"
#include "platform/ui/SceneMotion.h"
#include "platform/ui/SceneNavigator.h"
#include "platform/ui/SlideMotion.h"
#include "tests/support/WorldFixture.h"

using engine::GameObject;
using ui::SceneController;
using ui::SceneData;
using ui::SceneNavigator;

namespace {

using Trace = std::vector<std::string>;

// The pointer form of any_cast gives null on another type instead of throwing. A string is
// therefore returned as it is, another kind of value gives "?", and an empty any gives "none", as
// in "A.data(none)".
std::string DataText(const SceneData& data) {
    if (auto* s = std::any_cast<std::string>(&data)) return *s;
    return data.has_value() ? "?" : "none";
}

// The trace every recorder writes to (set by the fixture before anything is built).
Trace* gTrace = nullptr;

// Writes every hook it gets into the trace as "<object name>.<hook>".
class Recorder : public SceneController {
public:
    // Run after the hook's own trace line, so a test can make a request from inside a running
    // hook.
    std::function<void()> onData, onShown;
    // Makes OnData throw after its line is written, so the trace still shows that the hook was
    // reached.
    bool throwOnData = false;

    void Add(const std::string& what) { gTrace->push_back(Name() + "." + what); }
    void Awake() override { Add("awake"); }
    void OnEnable() override {
        // Written before the base call, so that hooks raised from inside the base, such as the
        // activation on a reopen, come after this line in the trace.
        Add("enable");
        SceneController::OnEnable();
    }
    void OnDisable() override { Add("disable"); }
    void OnFirstStart() override {
        Add("start");
        SceneController::OnFirstStart();
    }
    void OnStartedWithoutNavigator() override { Add("no-navigator"); }
    void OnActivated() override { Add("activated"); }
    void OnData(const SceneData& data) override {
        Add("data(" + DataText(data) + ")");
        if (throwOnData) throw std::runtime_error("bad record");
        if (onData) onData();
    }
    void OnShown() override {
        Add("shown");
        if (onShown) onShown();
    }
    void OnHidden() override { Add("hidden"); }
    void OnFocusChanged(bool focused) override { Add(focused ? "focus(1)" : "focus(0)"); }
    void OnBackKey() override {
        Add("back");
        // The base class does the actual closing; without this call the back key would be traced
        // but have no effect.
        SceneController::OnBackKey();
    }
};

// A motion with set times that records what it is asked to play.
class TimedMotion : public ui::SceneMotion {
public:
    std::shared_ptr<Trace> trace;
    std::string tag;
    // Seconds, as the frame counts in the tests show. The navigator asks for them through the two
    // getters to know how long to wait.
    float show = 0, hide = 0;
    void PlayShow() override { trace->push_back(tag + ".motion.show"); }
    void PlayHide() override { trace->push_back(tag + ".motion.hide"); }
    float TimeToShow() const override { return show; }
    float TimeToHide() const override { return hide; }
};

class SceneNavigatorTest : public testsupport::WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        // Has to come before a scene is built, because Recorder writes through this raw pointer.
        // The vector itself is owned by trace_, which lives as long as the fixture.
        gTrace = trace_.get();
        for (const char* name : {"A", "B", "P", "Q", "M"}) Register(name);
        nav_ = &GameObject::Create("ScenesManager").AddComponent<SceneNavigator>();
        // The listener holds its own share of the trace, so it does not depend on the fixture's
        // lifetime.
        nav_->SceneFocused.Add([t = trace_](const std::string& name) { t->push_back("=> " + name); });
        RunFrames(1);
    }

    // Registers a scene whose builder makes "<name>" under the layer with a recorder on it.
    void Register(const std::string& name, float showTime = -1, float hideTime = -1) {
        // Stores a builder that runs when the scene is first opened. A negative showTime leaves
        // the motion out, while 0 adds one that takes no time to show: (0, 0.5) gives an instant
        // show and a hide of half a second. Registering a name again replaces its builder, which
        // is how tests give A or P a motion after SetUp.
        SceneNavigator::RegisterScene(name, [this, name, showTime, hideTime](GameObject& layer) {
            ++builds_[name];
            auto& root = GameObject::Create(name, &layer);
            auto& r = root.AddComponent<Recorder>();
            if (showTime >= 0) {
                auto& m = root.AddComponent<TimedMotion>();
                m.trace = trace_;
                m.tag = name;
                m.show = showTime;
                m.hide = hideTime;
            }
            return &r;
        });
    }

    // Gives null both when the scene has not been built and when its controller is not a Recorder.
    Recorder* Scene(const std::string& name) { return dynamic_cast<Recorder*>(nav_->FindScene(name)); }
    // Runs until the navigator is idle, for at most 600 frames (10 seconds at 60 a second).
    // Requests set aside are asked for separately, because an idle navigator alone does not show
    // that they have been carried out.
    void Settle() {
        RunUntil([this] { return !nav_->IsBusy() && nav_->WaitingAside() == 0; }, 600);
        RunFrames(2);
    }
    // Puts in the press and the release together without running a frame, so the caller has to run
    // frames before the key has an effect.
    static void PressBack() {
        engine::Input::InjectKey(engine::Key::Escape, true);
        engine::Input::InjectKey(engine::Key::Escape, false);
    }

    std::shared_ptr<Trace> trace_ = std::make_shared<Trace>();
    // Builder runs per name. SetUp does not clear it, so counts add up when a test restarts the
    // fixture.
    std::map<std::string, int> builds_;
    SceneNavigator* nav_ = nullptr;
};

// One row of the hook order table. The trace is cleared between setup and act, so expected holds
// just what act causes. Screens and popups are the stacks left at the end, listed from the bottom
// up.
struct Scenario {
    const char* name;
    std::function<void(SceneNavigator&)> setup;
    std::function<void(SceneNavigator&)> act;
    Trace expected;
    std::vector<std::string> screens, popups;
};

void Nothing(SceneNavigator&) {}

}  // namespace

TEST_F(SceneNavigatorTest, RequestsRunTheHooksInOrder) {
    const std::vector<Scenario> scenarios = {
        {"first open runs enable, first start, data, focus, shown, then the event",
         Nothing,
         [](SceneNavigator& n) { n.ShowScreen("A", std::string("rec")); },
         {"A.awake", "A.enable", "A.start", "A.activated", "A.data(rec)", "A.focus(1)", "A.shown", "=> A"},
         {"A"},
         {}},
        {"reopen reuses the kept scene: enable runs the activation, no second start",
         [](SceneNavigator& n) {
             // Showing B closes A but keeps it, so act finds a scene that has already been built
             // and started. That is why no "A.awake" or "A.start" is expected.
             n.ShowScreen("A");
             n.ShowScreen("B");
         },
         [](SceneNavigator& n) { n.ShowScreen("A"); },
         {"B.focus(0)", "B.hidden", "B.disable", "A.enable", "A.activated", "A.data(none)", "A.focus(1)",
          "A.shown", "=> A"},
         {"A"},
         {}},
        {"a popup over a popup takes the focus from it",
         [](SceneNavigator& n) {
             // P stays enabled under Q: it loses the focus but gets no hidden or disable line.
             n.ShowScreen("A");
             n.PushPopup("P");
         },
         [](SceneNavigator& n) { n.PushPopup("Q", std::string("q")); },
         {"P.focus(0)", "Q.awake", "Q.enable", "Q.start", "Q.activated", "Q.data(q)", "Q.focus(1)", "Q.shown",
          "=> Q"},
         {"A"},
         {"P", "Q"}},
        {"closing the top popup uncovers the one below",
         [](SceneNavigator& n) {
             // P was covered but never hidden, so when Q closes it gets the focus back without new
             // data and without a shown line.
             n.ShowScreen("A");
             n.PushPopup("P");
             n.PushPopup("Q");
         },
         [](SceneNavigator& n) { n.CloseTop(); },
         {"Q.focus(0)", "Q.hidden", "Q.disable", "P.focus(1)", "=> P"},
         {"A"},
         {"P"}},
        {"show screen closes the popups top down and the earlier screen, then opens",
         [](SceneNavigator& n) {
             // Only Q has the focus here, so only Q gets focus(0). P and A lost theirs when they
             // were covered, and neither gets it back for a moment while the stack is being
             // closed.
             n.ShowScreen("A");
             n.PushPopup("P");
             n.PushPopup("Q");
         },
         [](SceneNavigator& n) { n.ShowScreen("B"); },
         {"Q.focus(0)", "Q.hidden", "Q.disable", "P.hidden", "P.disable", "A.hidden", "A.disable", "B.awake",
          "B.enable", "B.start", "B.activated", "B.data(none)", "B.focus(1)", "B.shown", "=> B"},
         {"B"},
         {}},
        {"showing the screen already shown repeats only the data and the event",
         [](SceneNavigator& n) { n.ShowScreen("A"); },
         [](SceneNavigator& n) { n.ShowScreen("A", std::string("again")); },
         {"A.data(again)", "=> A"},
         {"A"},
         {}},
        {"showing the shown screen under a popup closes the popup and gives the focus back",
         [](SceneNavigator& n) {
             // A was never hidden, so it gets no enable or shown line. The data of the new request
             // reaches it before the focus returns.
             n.ShowScreen("A");
             n.PushPopup("P");
         },
         [](SceneNavigator& n) { n.ShowScreen("A"); },
         {"P.focus(0)", "P.hidden", "P.disable", "A.data(none)", "A.focus(1)", "=> A"},
         {"A"},
         {}},
        {"a request made inside a hook waits for the running one",
         [](SceneNavigator& n) {
             n.ShowScreen("A");
             n.ShowScreen("B");
         },
         [](SceneNavigator& n) {
             // FindScene also finds closed scenes, so A can be given the callback while B is
             // showing. The push is made in the middle of A's opening, yet its first effect,
             // "A.focus(0)", comes after "=> A".
             dynamic_cast<Recorder*>(n.FindScene("A"))->onData = [&n] { n.PushPopup("P"); };
             n.ShowScreen("A");
         },
         {"B.focus(0)", "B.hidden", "B.disable", "A.enable", "A.activated", "A.data(none)", "A.focus(1)",
          "A.shown", "=> A", "A.focus(0)", "P.awake", "P.enable", "P.start", "P.activated", "P.data(none)",
          "P.focus(1)", "P.shown", "=> P"},
         {"A"},
         {"P"}},
        {"a push of an open popup waits aside so the close ahead of it can run",
         [](SceneNavigator& n) {
             n.ShowScreen("A");
             n.PushPopup("P", std::string("first"));
         },
         [](SceneNavigator& n) {
             // P is already open, so this push cannot run yet. If it held up the queue, the close
             // behind it would never run; set aside, it lets P close and then opens it again with
             // "second".
             n.PushPopup("P", std::string("second"));
             n.CloseTop();
         },
         {"P.focus(0)", "P.hidden", "P.disable", "A.focus(1)", "=> A", "A.focus(0)", "P.enable",
          "P.activated", "P.data(second)", "P.focus(1)", "P.shown", "=> P"},
         {"A"},
         {"P"}},
        {"an unknown name does nothing and leaves the layer free",
         [](SceneNavigator& n) { n.ShowScreen("A"); },
         [](SceneNavigator& n) {
             // Neither unknown name may leave the queue blocked, or the push of P behind them
             // would never open.
             n.ShowScreen("Nowhere");
             n.PushPopup("Nowhere");
             n.PushPopup("P");
         },
         {"A.focus(0)", "P.awake", "P.enable", "P.start", "P.activated", "P.data(none)", "P.focus(1)",
          "P.shown", "=> P"},
         {"A"},
         {"P"}},
        {"the back key on a popup closes it",
         [](SceneNavigator& n) {
             n.ShowScreen("A");
             n.PushPopup("P");
         },
         [](SceneNavigator&) { PressBack(); },
         {"P.back", "P.focus(0)", "P.hidden", "P.disable", "A.focus(1)", "=> A"},
         {"A"},
         {}},
        {"the back key on a screen over a screen goes back to the one below",
         [](SceneNavigator& n) {
             // PushScreen leaves A enabled under B, unlike ShowScreen, which would close it. Going
             // back therefore gives A just the focus, with no enable or data.
             n.ShowScreen("A");
             n.PushScreen("B");
         },
         [](SceneNavigator&) { PressBack(); },
         {"B.back", "B.focus(0)", "B.hidden", "B.disable", "A.focus(1)", "=> A"},
         {"A"},
         {}},
        {"the back key on a lone screen closes nothing",
         [](SceneNavigator& n) { n.ShowScreen("A"); },
         [](SceneNavigator&) { PressBack(); },
         {"A.back"},
         {"A"},
         {}},
        {"the back key never reaches the menu layer",
         [](SceneNavigator& n) { n.LoadMenuLayer("M"); },
         [](SceneNavigator&) { PressBack(); },
         {},
         {},
         {}},
    };

    for (const auto& s : scenarios) {
        SCOPED_TRACE(s.name);
        // The test framework has already run SetUp once, so the fixture is taken down first and
        // each scenario gets a new world and navigator. The framework's own TearDown ends the last
        // one.
        TearDown();
        SetUp();
        s.setup(*nav_);
        Settle();
        // Drops what the setup wrote, so the comparison starts at act. Settling first keeps late
        // lines of the setup out of it.
        trace_->clear();
        s.act(*nav_);
        Settle();
        EXPECT_EQ(*trace_, s.expected);
        EXPECT_EQ(nav_->Screens(), s.screens);
        EXPECT_EQ(nav_->Popups(), s.popups);
        EXPECT_FALSE(nav_->IsBusy());
    }
}

TEST_F(SceneNavigatorTest, AnUnknownNameLogsAnErrorAndIsNotBusy) {
    nav_->ShowScreen("Nowhere");
    // Checked without running a frame: a name that is not registered is turned down inside the
    // call.
    EXPECT_FALSE(nav_->IsBusy());
    EXPECT_TRUE(LogLines().Contains("no scene registered as 'Nowhere'", engine::LogLevel::Error));
    // A builder that makes nothing is an error too, and the screen under stays focused.
    SceneNavigator::RegisterScene("Broken", [](GameObject&) -> SceneController* { return nullptr; });
    nav_->ShowScreen("A");
    nav_->PushPopup("Broken");
    Settle();
    EXPECT_FALSE(nav_->IsBusy());
    EXPECT_TRUE(LogLines().Contains("builder of 'Broken' made no scene controller", engine::LogLevel::Error));
    // The failed popup must not take the focus from A, since nothing was opened to receive it.
    EXPECT_TRUE(Scene("A")->HasFocus());
    EXPECT_TRUE(nav_->Popups().empty());
}

TEST_F(SceneNavigatorTest, AThrowingHookIsLoggedAndTheOpenGoesOn) {
    nav_->ShowScreen("A");
    // A has no motion, so it is open as soon as ShowScreen returns and can be looked up at once.
    // The flag is set after its first data, so the second opening is the one that throws.
    Scene("A")->throwOnData = true;
    nav_->ShowScreen("B");
    nav_->ShowScreen("A");
    Settle();
    EXPECT_TRUE(LogLines().Contains("bad record", engine::LogLevel::Error));
    EXPECT_FALSE(nav_->IsBusy());
    EXPECT_EQ(nav_->CurrentScreen(), "A");
    // The focus event is still the last thing to happen, so the exception did not cut the opening
    // short.
    EXPECT_EQ(trace_->back(), "=> A");
}

TEST_F(SceneNavigatorTest, ClosedScenesAreKeptInactiveAndReused) {
    nav_->ShowScreen("A");
    nav_->PushPopup("P");
    // Kept to compare addresses later: the reopened popup has to be the same object, not an equal
    // one.
    SceneController* first = nav_->FindScene("P");
    nav_->CloseTop();
    Settle();
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(first->GetGameObject().ActiveSelf());
    nav_->PushPopup("P");
    Settle();
    EXPECT_EQ(nav_->FindScene("P"), first);
    EXPECT_TRUE(first->GetGameObject().ActiveInHierarchy());
    EXPECT_EQ(builds_["P"], 1);
    // A kept scene destroyed from outside is built again.
    nav_->CloseTop();
    Settle();
    // From here on the pointer in first must not be used. The frame below lets the destruction
    // take effect before P is asked for again.
    GameObject::Destroy(first->GetGameObject());
    RunFrames(1);
    nav_->PushPopup("P");
    Settle();
    EXPECT_EQ(builds_["P"], 2);
    EXPECT_EQ(nav_->CurrentPopup(), "P");
}

TEST_F(SceneNavigatorTest, MotionsKeepTheLayerBusyUntilTheyEnd) {
    // Replaces the plain builder from SetUp with one that shows for 0.5 s (30 frames) and hides
    // for 0.25 s (15 frames).
    Register("A", 0.5f, 0.25f);
    nav_->ShowScreen("A");
    EXPECT_TRUE(nav_->IsBusy());
    nav_->PushPopup("P");  // waits for the show motion
    PressBack();           // ignored: the layer is busy
    RunFrames(15);         // 0.25 s
    // Half of the show motion has run, so the shown hook must still be waiting and P must still be
    // in the queue.
    EXPECT_EQ(std::count(trace_->begin(), trace_->end(), "A.shown"), 0);
    EXPECT_TRUE(nav_->Popups().empty());
    RunUntil([this] { return !nav_->IsBusy(); }, 120);
    const Trace expectedStart = {"A.awake",       "A.enable",   "A.start", "A.activated", "A.data(none)",
                                 "A.motion.show", "A.focus(1)", "A.shown", "=> A"};
    ASSERT_GE(trace_->size(), expectedStart.size());
    // Compares just the start of the trace, because the lines of the queued popup P follow. The
    // motion starts after the data, and focus and shown wait until it has ended.
    EXPECT_EQ(Trace(trace_->begin(), trace_->begin() + expectedStart.size()), expectedStart);
    EXPECT_EQ(nav_->CurrentPopup(), "P");
    EXPECT_EQ(std::count(trace_->begin(), trace_->end(), "A.back"), 0);

    // Replacing the screen waits for its hide motion before the next one opens.
    nav_->CloseTop();
    nav_->ShowScreen("B");
    RunFrames(6);  // 0.1 s
    // P has no motion and closes at once, so A's hide motion is what runs now. After 0.1 of its
    // 0.25 s A still counts as the current screen and is still active, and B has not even been
    // built.
    EXPECT_EQ(nav_->CurrentScreen(), "A");
    EXPECT_TRUE(nav_->FindScene("A")->GetGameObject().ActiveSelf());
    EXPECT_EQ(nav_->FindScene("B"), nullptr);
    Settle();
    EXPECT_EQ(nav_->CurrentScreen(), "B");
    EXPECT_FALSE(nav_->FindScene("A")->GetGameObject().ActiveSelf());
}

TEST_F(SceneNavigatorTest, HideMotionTimeIsWaitedBeforeDeactivation) {
    // Opens at once but takes 0.5 s (30 frames) to hide. The checks fall on both sides of that
    // time, after 20 and after 35 frames.
    Register("P", 0, 0.5f);
    nav_->ShowScreen("A");
    nav_->PushPopup("P");
    Settle();
    GameObject& popup = nav_->FindScene("P")->GetGameObject();
    nav_->CloseTop();
    RunFrames(20);  // 0.33 s
    EXPECT_TRUE(popup.ActiveSelf());
    EXPECT_TRUE(nav_->IsBusy());
    RunFrames(15);
    EXPECT_FALSE(popup.ActiveSelf());
    EXPECT_FALSE(nav_->IsBusy());
    EXPECT_EQ(trace_->back(), "=> A");
}

TEST_F(SceneNavigatorTest, MenuLayerStartsInsideTheLoadAndNeverRaisesSceneFocused) {
    nav_->LoadMenuLayer("M");
    // No frame runs between the call and this check, so the hooks must have run inside
    // LoadMenuLayer. The menu gets no data, focus or shown hook.
    EXPECT_EQ(*trace_, (Trace{"M.awake", "M.enable", "M.start", "M.activated"}));
    nav_->LoadMenuLayer("M");
    // Loading the same menu again keeps the one already there.
    EXPECT_EQ(builds_["M"], 1);
    nav_->ShowScreen("A");
    nav_->PushPopup("P");
    nav_->CloseTop();
    Settle();
    for (const auto& line : *trace_) {
        EXPECT_NE(line, "=> M");
        // Searching backwards from position 0 can match only at the start of the line, so a result
        // of 0 means the line begins with "M.focus".
        EXPECT_NE(line.rfind("M.focus", 0), 0u) << line;
    }
    SceneController* menu = nav_->MenuLayer();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->GetGameObject().Parent(), nav_->Layers().Menu());
    // The menu layer is drawn above the screens, but it does not count as the top scene.
    EXPECT_EQ(nav_->TopScene(), nav_->FindScene("A"));
    // The menu is no screen.
    nav_->ShowScreen("M");
    Settle();
    EXPECT_EQ(nav_->CurrentScreen(), "A");
}

TEST_F(SceneNavigatorTest, LoadingOverlayCountNeverGoesBelowZero) {
    nav_->HideLoadingOverlay();
    // If the count went to -1 here, the first show below would only bring it back to 0 and the
    // overlay would stay hidden.
    EXPECT_EQ(nav_->LoadingOverlayCount(), 0);
    nav_->ShowLoadingOverlay(0.6f);
    nav_->ShowLoadingOverlay(0.6f);
    nav_->HideLoadingOverlay();
    EXPECT_TRUE(nav_->LoadingOverlayShown());
    EXPECT_EQ(nav_->LoadingOverlayCount(), 1);
    nav_->HideLoadingOverlay();
    nav_->HideLoadingOverlay();
    EXPECT_FALSE(nav_->LoadingOverlayShown());
    EXPECT_EQ(nav_->LoadingOverlayCount(), 0);
    // A show after extra hides needs only one hide.
    nav_->ShowLoadingOverlay(0.3f);
    EXPECT_FLOAT_EQ(nav_->Layers().LoadingOverlayAlpha(), 0.3f);
    nav_->HideLoadingOverlay();
    EXPECT_FALSE(nav_->LoadingOverlayShown());
    // A forced hide clears every count.
    for (int i = 0; i < 3; ++i) nav_->ShowLoadingOverlay();
    nav_->HideLoadingOverlay(true);
    EXPECT_EQ(nav_->LoadingOverlayCount(), 0);
    EXPECT_FALSE(nav_->LoadingOverlayShown());
}

TEST_F(SceneNavigatorTest, LoadingOverlayTimeOutCallsBackAndHides) {
    int calls = 0;
    // The time-out of 2 s is 120 frames. After 110 nothing may have happened; after 130 the
    // callback has run once and the overlay is gone.
    nav_->ShowLoadingOverlay(0.6f, 2.0f, [&] { ++calls; });
    RunFrames(110);  // 1.83 s
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(nav_->LoadingOverlayShown());
    RunFrames(20);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(nav_->LoadingOverlayShown());
    // The caller's late hide finds nothing to take away.
    nav_->HideLoadingOverlay();
    EXPECT_EQ(nav_->LoadingOverlayCount(), 0);
    // Running well past another 2 s shows that the time-out does not repeat.
    RunFrames(200);
    EXPECT_EQ(calls, 1);

    // Hidden in time: the time-out is dropped.
    nav_->ShowLoadingOverlay(0.6f, 1.0f, [&] { ++calls; });
    RunFrames(10);
    // Hidden after 10 of the 60 frames the time-out needs, so the 120 frames below must not raise
    // the count of calls.
    nav_->HideLoadingOverlay();
    RunFrames(120);
    EXPECT_EQ(calls, 1);

    // With another show still counted, the time-out takes away only its own count.
    nav_->ShowLoadingOverlay(0.6f);
    nav_->ShowLoadingOverlay(0.6f, 0.5f, [&] { ++calls; });
    RunFrames(60);
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(nav_->LoadingOverlayShown());
    // Two shows were counted and the time-out took one away, so the overlay remains for the show
    // that has no time limit.
    EXPECT_EQ(nav_->LoadingOverlayCount(), 1);
}

TEST_F(SceneNavigatorTest, ShieldSwallowsInputBelowTheTopPopup) {
    nav_->LoadMenuLayer("M");
    nav_->ShowScreen("A");
    Settle();
    const engine::Vec2 pos{100, 100};
    GameObject* screen = &nav_->FindScene("A")->GetGameObject();
    GameObject* menu = &nav_->MenuLayer()->GetGameObject();
    // Without an object the question is about input meant for something outside the layers; with
    // one, it is about input for that object.
    EXPECT_FALSE(nav_->IsInputBlocked(pos));
    EXPECT_FALSE(nav_->IsInputBlocked(pos, screen));

    nav_->PushPopup("P");
    nav_->PushPopup("Q");
    Settle();
    GameObject* p = &nav_->FindScene("P")->GetGameObject();
    GameObject& q = nav_->FindScene("Q")->GetGameObject();
    // A child of the top popup, to check that what lies inside the popup is let through and not
    // just its root.
    GameObject& button = GameObject::Create("button", &q);
    EXPECT_TRUE(nav_->IsInputBlocked(pos));  // the playfield, outside the layers
    EXPECT_TRUE(nav_->IsInputBlocked(pos, screen));
    EXPECT_TRUE(nav_->IsInputBlocked(pos, menu));
    EXPECT_TRUE(nav_->IsInputBlocked(pos, p));
    EXPECT_FALSE(nav_->IsInputBlocked(pos, &button));

    // One shield, right under the top popup; layers drawn screens, menu, popups, loading.
    auto& layers = nav_->Layers();
    const auto& order = layers.Canvas()->Children();
    ASSERT_EQ(order.size(), 4u);
    EXPECT_EQ(order[0], layers.Screens());
    EXPECT_EQ(order[1], layers.Menu());
    EXPECT_EQ(order[2], layers.Popups());
    EXPECT_EQ(order[3], layers.Loading());
    // The shield is a sibling of the popups and moves among them. With P and Q open the order is
    // P, shield, Q.
    EXPECT_EQ(layers.Shield()->SiblingIndex() + 1, q.SiblingIndex());
    EXPECT_LT(p->SiblingIndex(), layers.Shield()->SiblingIndex());

    nav_->CloseTop();
    Settle();
    // The same shield has moved down to lie right under P, which can now be used again.
    EXPECT_EQ(layers.Shield()->SiblingIndex() + 1, p->SiblingIndex());
    EXPECT_FALSE(nav_->IsInputBlocked(pos, p));
    nav_->CloseTop();
    Settle();
    EXPECT_FALSE(layers.ShieldShown());
    EXPECT_FALSE(nav_->IsInputBlocked(pos));

    // The loading overlay swallows everything.
    nav_->ShowLoadingOverlay();
    EXPECT_TRUE(nav_->IsInputBlocked(pos, screen));
    nav_->HideLoadingOverlay();
    EXPECT_FALSE(nav_->IsInputBlocked(pos, screen));
}

TEST_F(SceneNavigatorTest, FirstSceneHookRunsOnceTheLayersExist) {
    // Drops the navigator made by SetUp, so that the subclass below becomes the instance. The rest
    // of the test uses game and leaves nav_ alone, and the builders are registered anew.
    engine::ResetWorld();
    for (const char* name : {"A", "B"}) Register(name);
    struct Game : SceneNavigator {
        int calls = 0;
        bool layersThen = false;
        void OnFirstSceneLoaded() override {
            ++calls;
            layersThen = Layers().LoadingOverlay() != nullptr && Layers().Popups() != nullptr;
            // The base call comes before ShowScreen("B"), and the callback runs while A is still
            // the current screen. That is why fromCallback is "A" although B is showing in the
            // end.
            SceneNavigator::OnFirstSceneLoaded();
            ShowScreen("B");
        }
    };
    auto& game = GameObject::Create("ScenesManager").AddComponent<Game>();
    // Set before a frame runs, because the first screen is opened when the navigator starts.
    game.SetFirstScreen("A");
    std::string fromCallback;
    game.SetFirstSceneLoadedCallback([&](SceneNavigator& n) { fromCallback = n.CurrentScreen(); });
    EXPECT_EQ(SceneNavigator::Instance(), &game);
    RunFrames(3);
    EXPECT_EQ(game.calls, 1);
    EXPECT_TRUE(game.layersThen);
    EXPECT_EQ(fromCallback, "A");
    EXPECT_EQ(game.CurrentScreen(), "B");
}

TEST_F(SceneNavigatorTest, ControllerWithoutNavigatorStartsOnItsOwn) {
    GameObject::Destroy(nav_->GetGameObject());
    RunFrames(1);
    ASSERT_EQ(SceneNavigator::Instance(), nullptr);
    auto& r = GameObject::Create("L").AddComponent<Recorder>();
    // Lets the first start run; with no navigator in the world, the controller activates itself.
    RunFrames(1);
    // Turning the object off and on again runs enable and the activation a second time, but not
    // the first start or the no-navigator hook.
    r.GetGameObject().SetActive(false);
    r.GetGameObject().SetActive(true);
    EXPECT_EQ(*trace_, (Trace{"L.awake", "L.enable", "L.start", "L.no-navigator", "L.activated", "L.disable",
                              "L.enable", "L.activated"}));
    r.OnBackKey();  // no navigator: nothing to close, no crash
}

namespace {

// Does nothing but hold a colour that can be set through Tintable, so the test can read the alpha
// a fade has reached without an image or a renderer.
struct Tint : engine::Component, engine::Tintable {
    engine::Color color;
    engine::Color GetColor() const override { return color; }
    void SetColor(const engine::Color& c) override { color = c; }
};

}  // namespace

TEST_F(SceneNavigatorTest, FadeAndSlideMotionsAnimateTheScene) {
    SceneNavigator::RegisterScene("Fade", [](GameObject& layer) {
        auto& root = GameObject::Create("Fade", &layer);
        root.AddComponent<Tint>();
        auto& m = root.AddComponent<ui::FadeMotion>();
        m.showDuration = 0.5f;
        m.hideDuration = 0.5f;
        return &root.AddComponent<SceneController>();
    });
    SceneNavigator::RegisterScene("Slide", [](GameObject& layer) {
        auto& root = GameObject::Create("Slide", &layer);
        auto& m = root.AddComponent<ui::SlideMotion>();
        // The scene comes in from 400 to the right of its resting place. After 2 of the 30 frames
        // it must still be more than 100 away.
        m.offset = {400, 0, 0};
        m.duration = 0.5f;
        return &root.AddComponent<SceneController>();
    });
    nav_->ShowScreen("Slide");
    RunFrames(2);
    // Stays valid to the end of the test: the scene is covered but never destroyed.
    GameObject& slide = nav_->FindScene("Slide")->GetGameObject();
    EXPECT_GT(slide.LocalPosition().x, 100.f);
    EXPECT_TRUE(nav_->IsBusy());
    Settle();
    EXPECT_FLOAT_EQ(slide.LocalPosition().x, 0.f);

    nav_->PushPopup("Fade");
    RunFrames(2);
    auto* tint = nav_->FindScene("Fade")->GetComponent<Tint>();
    // After 2 of the 30 frames the fade must still be in its first half.
    EXPECT_LT(tint->color.a, 0.5f);
    Settle();
    EXPECT_FLOAT_EQ(tint->color.a, 1.f);
    nav_->CloseTop();
    Settle();
    // The popup is closed but kept, so its tint can still be read, and it holds the last value of
    // the hide motion.
    EXPECT_FLOAT_EQ(tint->color.a, 0.f);
    // Opening again starts from the resting look.
    nav_->PushPopup("Fade");
    Settle();
    EXPECT_FLOAT_EQ(tint->color.a, 1.f);

    // Covered and uncovered, a slide with slideWhenCovered leaves and comes back.
    nav_->CloseTop();
    Settle();
    // Set after the opening, so it affects only the push of A below. The scene then leaves to
    // -400, the side opposite to the one it came in from.
    slide.GetComponent<ui::SlideMotion>()->slideWhenCovered = true;
    nav_->PushScreen("A");
    Settle();
    EXPECT_FLOAT_EQ(slide.LocalPosition().x, -400.f);
    nav_->CloseTop();
    Settle();
    EXPECT_FLOAT_EQ(slide.LocalPosition().x, 0.f);
}

namespace {

// A scene whose root is an image of this colour, full screen or of a set size at the centre, with a
// button that counts its clicks.
struct ButtonScene {
    // Shared with the builder and the click handlers, so a click can be counted without a pointer
    // back to this struct.
    std::shared_ptr<int> clicks = std::make_shared<int>(0);
    void Register(const std::string& name, engine::Color color, std::optional<engine::Vec2> size = {}) {
        SceneNavigator::RegisterScene(name, [name, color, size, clicks = clicks](GameObject& layer) {
            auto& root = GameObject::Create(name, &layer);
            auto& image = root.AddComponent<ui::Image>();
            // Without a size the image fills the layer and takes touches everywhere, which the
            // taps in the corner rely on.
            if (size)
                image.SetSize(*size);
            else
                image.Stretch();
            image.SetColor(color);
            root.AddComponent<ui::Button>().onClick.Add([clicks] { ++*clicks; });
            return &root.AddComponent<SceneController>();
        });
    }
};

class NavigatorToolkitTest : public SceneNavigatorTest {
protected:
    void SetUp() override {
        SceneNavigatorTest::SetUp();
        // Fixes the size so that the tap points below and the renderer's size in the drawing test
        // agree with the canvas.
        ui::Canvas::SetScreenSize(engine::Vec2{720, 1280});
        screen.Register("Screen", engine::Color(1, 0, 0));
        menu.Register("Menu", engine::Color(0, 1, 0), engine::Vec2{1080, 200});
        popup.Register("Popup", engine::Color(0, 0, 1), engine::Vec2{400, 200});
    }
    void TearDown() override {
        // The screen size is static state, so it is given back here and does not carry over into
        // other tests.
        ui::Canvas::SetScreenSize(std::nullopt);
        SceneNavigatorTest::TearDown();
    }
    void Tap(engine::Vec2 at) {
        // The frames after this let the tap be handled, so callers can read the click counts at
        // once.
        engine::Input::InjectTap(1, at);
        RunFrames(3);
    }
    ButtonScene screen, menu, popup;
    const engine::Vec2 centre{360, 640};
    // The same point as centre, under another name. A tap there reaches the menu until the popup
    // covers it, which shows which of the two lies on top.
    const engine::Vec2 menuSpot{360, 640};  // the menu bar lies across the middle
    // Outside the popup and the menu bar, so only the full-screen image or something laid over
    // everything can take a tap here.
    const engine::Vec2 corner{20, 20};
};

}  // namespace

TEST_F(NavigatorToolkitTest, ShieldSwallowsTouchesBelowTheTopPopup) {
    nav_->LoadMenuLayer("Menu");
    nav_->ShowScreen("Screen");
    Settle();
    auto& events = ui::EventSystem::Get();
    Tap(corner);
    Tap(menuSpot);
    // Still 1 after two taps: the second landed on the menu bar, which lies above the screen.
    EXPECT_EQ(*screen.clicks, 1);
    EXPECT_EQ(*menu.clicks, 1);
    EXPECT_FALSE(events.IsBlocked(corner));

    nav_->PushPopup("Popup");
    Settle();
    EXPECT_TRUE(events.IsBlocked(corner));  // what the playfield asks about a raw touch
    Tap(corner);
    EXPECT_EQ(*screen.clicks, 1);
    EXPECT_EQ(*menu.clicks, 1);
    Tap(centre);  // the popup's button, above the shield
    EXPECT_EQ(*popup.clicks, 1);
    // The popup took the tap although the menu's button lies at the same point.
    EXPECT_EQ(*menu.clicks, 1);

    nav_->CloseTop();
    Settle();
    EXPECT_FALSE(events.IsBlocked(corner));
    Tap(corner);
    EXPECT_EQ(*screen.clicks, 2);

    // The loading overlay swallows every touch, the top popup's included.
    nav_->PushPopup("Popup");
    Settle();
    nav_->ShowLoadingOverlay(0.5f);
    Tap(centre);
    // Unchanged from before the overlay, so even the top popup did not get the tap.
    EXPECT_EQ(*popup.clicks, 1);
    nav_->HideLoadingOverlay();
    Tap(centre);
    EXPECT_EQ(*popup.clicks, 2);
}

TEST_F(NavigatorToolkitTest, LayersDrawScreensMenuShieldPopupsThenTheOverlay) {
    auto renderer = std::make_shared<engine::NullRenderer>(720, 1280);
    engine::RenderPipeline::SetRenderer(renderer);
    // Unlike the colours of the scenes and the overlay, so the shield can be told apart in the
    // list of draw commands.
    const engine::Color shield(0.1f, 0.1f, 0.1f, 0.5f);
    nav_->SetShieldColor(shield);
    nav_->PushPopup("Popup");  // opened first, so built first, yet drawn above the menu
    nav_->LoadMenuLayer("Menu");
    nav_->ShowLoadingOverlay(0.6f);
    // Closes the popup again, so the final order comes from scenes opened and reopened in mixed
    // order rather than from the order of building.
    nav_->CloseTop();
    nav_->ShowScreen("Screen");
    nav_->PushPopup("Popup");
    Settle();
    std::vector<std::string> order;
    for (const auto& c : renderer->Commands()) {
        if (c.kind != engine::DrawKind::Rect && c.kind != engine::DrawKind::RoundedRect) continue;
        if (c.color == engine::Color(1, 0, 0)) order.push_back("screen");
        if (c.color == engine::Color(0, 1, 0)) order.push_back("menu");
        if (c.color == engine::Color(0, 0, 1)) order.push_back("popup");
        if (c.color == shield) order.push_back("shield");
        // The overlay is black with the alpha that was passed to ShowLoadingOverlay, 0.6.
        if (c.color == engine::Color(0, 0, 0, 0.6f)) order.push_back("overlay");
    }
    EXPECT_EQ(order, (std::vector<std::string>{"screen", "menu", "shield", "popup", "overlay"}));
    // Takes the test's renderer out of the static pipeline, so later tests do not draw into it.
    engine::RenderPipeline::SetRenderer(nullptr);
}

TEST_F(SceneNavigatorTest, TheCanvasOrderOptionRaisesAnUncoveredScreenOverItsLayer) {
    for (bool option : {false, true}) {
        SCOPED_TRACE(option ? "with canvas order" : "without");
        nav_->ShowScreen("A");
        Settle();
        // Set while A is open and before it is covered, so it is in place when closing B uncovers
        // A.
        Scene("A")->useCanvasOrder = option;
        nav_->PushScreen("B");
        Settle();
        GameObject* layer = nav_->Layers().Screens();
        GameObject& a = Scene("A")->GetGameObject();
        GameObject& b = Scene("B")->GetGameObject();
        ASSERT_EQ(a.Parent(), layer);
        EXPECT_LT(a.SiblingIndex(), b.SiblingIndex());
        // Something else placed in the layer meanwhile.
        GameObject& other = GameObject::Create("Other", layer);
        nav_->CloseTop();
        Settle();
        EXPECT_EQ(nav_->CurrentScreen(), "A");
        const int last = static_cast<int>(layer->Children().size()) - 1;
        if (option) {
            // With A, B and Other in the layer, A moves from the front of the child list to its
            // end and is then drawn over Other. Without the option it stays where it was.
            EXPECT_EQ(a.SiblingIndex(), last);
        } else {
            EXPECT_LT(a.SiblingIndex(), b.SiblingIndex());
            EXPECT_LT(a.SiblingIndex(), other.SiblingIndex());
        }
        // Removed, and a frame run, so that the second pass does not start with the extra object
        // in the layer.
        GameObject::Destroy(other);
        RunFrames(1);
    }
}
