/*
 * Checks the life of game objects and their components: which hooks run, in what order, and when
 * destruction takes effect. Recorder components append each hook call to a shared trace, and a
 * table of scenarios compares that trace with the expected one after creating, toggling,
 * re-parenting or destroying objects. Activation hooks run at once inside the call that causes
 * them, whereas Start, the updates and the final removal need a frame. The remaining tests cover
 * weak references, lookups, transforms, exceptions in hooks and messages by name.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Reset.h"
#include "platform/engine/TestLoop.h"
#include "tests/support/WorldFixture.h"

using engine::GameObject;

namespace {

// Shared by all recorders and not owned by any world, so entries stay until a test clears them.
// Tests also push markers such as "--" to separate what ran before a step from what ran after it.
std::vector<std::string> gTrace;

// Logs every hook under its tag, so several recorders can be told apart in one trace.
class Recorder : public engine::Component {
public:
    explicit Recorder(std::string tag) : tag_(std::move(tag)) {}
    void Awake() override { Log("Awake"); }
    void OnEnable() override { Log("OnEnable"); }
    void Start() override { Log("Start"); }
    void Update() override { Log("Update"); }
    void LateUpdate() override { Log("LateUpdate"); }
    void OnDisable() override { Log("OnDisable"); }
    void OnDestroy() override { Log("OnDestroy"); }

private:
    // The dot matters: the scenario filter searches for ".Update" and ".LateUpdate".
    void Log(const char* hook) { gTrace.push_back(tag_ + "." + hook); }
    std::string tag_;
};

// A scenario builds some objects, runs steps, and names the trace it expects (Update/LateUpdate left
// out unless the scenario keeps them).
struct Scenario {
    const char* name;
    std::function<void()> run;
    std::vector<std::string> expected;
    bool keepUpdates = false;
};

class LifecycleTest : public testsupport::WorldFixture {};

}  // namespace

TEST_F(LifecycleTest, HookOrderScenarios) {
    const std::vector<Scenario> scenarios = {
        {"add to an active object, then one frame",
         [] {
             auto& a = GameObject::Create("a");
             a.AddComponent<Recorder>("a");
             engine::TestLoop::RunFrames(1);
         },
         {"a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.LateUpdate"},
         true},
        {"add to an inactive object waits for activation",
         [] {
             auto& a = GameObject::Create("a");
             a.SetActive(false);
             // Nothing may be logged before the marker, since Awake itself waits for the first
             // activation. Start is not expected either, because no frame runs.
             a.AddComponent<Recorder>("a");
             gTrace.push_back("--");
             a.SetActive(true);
         },
         {"--", "a.Awake", "a.OnEnable"}},
        {"deactivating a subtree disables parent then children, stopping updates",
         [] {
             auto& p = GameObject::Create("p");
             p.AddComponent<Recorder>("p");
             auto& c = GameObject::Create("c", &p);
             c.AddComponent<Recorder>("c");
             gTrace.clear();
             // No frame has run yet, so Start is still due for both recorders. Its absence from
             // the expected trace shows that the two frames do not start components of an inactive
             // tree.
             p.SetActive(false);
             engine::TestLoop::RunFrames(2);
             gTrace.push_back("--");
             p.SetActive(true);
         },
         {"p.OnDisable", "c.OnDisable", "--", "p.OnEnable", "c.OnEnable"}},
        {"an inactive child stays disabled when its parent comes back",
         [] {
             auto& p = GameObject::Create("p");
             auto& c = GameObject::Create("c", &p);
             c.AddComponent<Recorder>("c");
             c.SetActive(false);
             // The child is already inactive through its own flag, so switching the parent off and
             // on logs nothing for it. Only its own SetActive(true) enables it again, and Awake
             // does not run a second time.
             p.SetActive(false);
             p.SetActive(true);
             gTrace.push_back("--");
             c.SetActive(true);
         },
         {"c.Awake", "c.OnEnable", "c.OnDisable", "--", "c.OnEnable"}},
        {"destruction waits for the end of the frame and disables first",
         [] {
             auto& p = GameObject::Create("p");
             p.AddComponent<Recorder>("p");
             auto& c = GameObject::Create("c", &p);
             c.AddComponent<Recorder>("c");
             engine::TestLoop::RunFrames(1);
             gTrace.clear();
             // Destroy only marks the tree, so "marked" comes first. The frame then disables
             // parent and child before either gets OnDestroy.
             GameObject::Destroy(p);
             gTrace.push_back("marked");
             engine::Engine::Frame();  // no updates for objects marked for destruction
         },
         {"marked", "p.OnDisable", "c.OnDisable", "p.OnDestroy", "c.OnDestroy"},
         true},
        {"a never-activated component gets no OnDestroy",
         [] {
             auto& a = GameObject::Create("a");
             a.SetActive(false);
             a.AddComponent<Recorder>("a");
             // Awake never ran here, so there is nothing to undo and the trace stays empty.
             GameObject::Destroy(a);
             engine::TestLoop::RunFrames(1);
         },
         {}},
        {"disabling a component runs OnDisable and skips its updates",
         [] {
             auto& a = GameObject::Create("a");
             auto& r = a.AddComponent<Recorder>("a");
             engine::TestLoop::RunFrames(1);
             gTrace.clear();
             // Only the component is switched off; its object stays active. The frame in between
             // logs nothing, and enabling it again runs OnEnable but neither Awake nor Start.
             r.SetEnabled(false);
             engine::TestLoop::RunFrames(1);
             r.SetEnabled(true);
             engine::TestLoop::RunFrames(1);
         },
         {"a.OnDisable", "a.OnEnable", "a.Update", "a.LateUpdate"},
         true},
        {"re-parenting under an inactive parent disables",
         [] {
             auto& p = GameObject::Create("p");
             p.SetActive(false);
             auto& c = GameObject::Create("c");
             c.AddComponent<Recorder>("c");
             // The child's own flag is still on, but being active depends on the whole chain of
             // parents, so moving it under an inactive one disables it at once, without a frame.
             c.SetParent(&p);
         },
         {"c.Awake", "c.OnEnable", "c.OnDisable"}},
    };
    for (const auto& s : scenarios) {
        // All scenarios run inside one test, so each needs a fresh world and clock. The trace is
        // cleared after the reset, so hooks that the reset might set off do not count.
        engine::ResetWorld();
        engine::Clock::SetCurrent(std::make_shared<engine::ManualClock>());
        gTrace.clear();
        s.run();
        std::vector<std::string> got;
        // Both searches are needed: "a.LateUpdate" does not contain ".Update", because "Late"
        // stands between the dot and the word.
        for (auto& t : gTrace)
            if (s.keepUpdates || (t.find(".Update") == std::string::npos && t.find(".LateUpdate") == std::string::npos))
                got.push_back(t);
        EXPECT_EQ(got, s.expected) << s.name;
    }
}

TEST_F(LifecycleTest, RefAnswersFalseOnlyAfterTheFrameEnds) {
    auto& a = GameObject::Create("a");
    auto& r = a.AddComponent<Recorder>("a");
    engine::Ref<GameObject> ra(a);
    engine::Ref<Recorder> rr(r);
    // A reference to a derived component converts to one of its base and follows the same object.
    engine::Ref<engine::Component> base = rr;
    GameObject::Destroy(a);
    EXPECT_TRUE(ra);
    EXPECT_TRUE(a.IsPendingDestroy());
    // The frame carries out the destruction. From here the checks use only the Refs, as a and r no
    // longer name live objects.
    RunFrames(1);
    EXPECT_FALSE(ra);
    EXPECT_FALSE(rr);
    EXPECT_FALSE(base);
    EXPECT_EQ(rr.Get(), nullptr);
}

TEST_F(LifecycleTest, DestroyingOneComponentKeepsTheObject) {
    auto& a = GameObject::Create("a");
    auto& r = a.AddComponent<Recorder>("r");
    engine::Ref<Recorder> rr(r);
    GameObject::Destroy(r);
    // A marked component is hidden from lookups at once, although rr turns false only after the
    // frame.
    EXPECT_EQ(a.GetComponent<Recorder>(), nullptr);
    RunFrames(1);
    EXPECT_FALSE(rr);
    EXPECT_NE(GameObject::Find("a"), nullptr);
}

TEST_F(LifecycleTest, FindSkipsInactiveAndDestroyedObjects) {
    auto& a = GameObject::Create("target");
    a.SetActive(false);
    auto& b = GameObject::Create("target");
    auto& child = GameObject::Create("child", &b);
    GameObject::Create("grandchild", &child);
    // The first "target" is inactive, so the search passes over it to the second one.
    EXPECT_EQ(GameObject::Find("target"), &b);
    EXPECT_EQ(b.FindChild("child/grandchild")->Name(), "grandchild");
    EXPECT_EQ(b.FindChild("child/none"), nullptr);
    // No frame follows: being marked is enough for Find to skip the object.
    GameObject::Destroy(b);
    EXPECT_EQ(GameObject::Find("target"), nullptr);
    a.SetActive(true);
    EXPECT_EQ(GameObject::Find("target"), &a);
}

TEST_F(LifecycleTest, FindComponentsByType) {
    struct Marker : engine::Component {};
    auto& p = GameObject::Create("p");
    auto& c = GameObject::Create("c", &p);
    auto& m = c.AddComponent<Marker>();
    auto& hidden = GameObject::Create("h", &p);
    hidden.AddComponent<Marker>();
    hidden.SetActive(false);
    // Both markers sit below p, but the one on the inactive object counts only when the argument
    // true asks for inactive ones too.
    EXPECT_EQ(p.GetComponentInChildren<Marker>(), &m);
    EXPECT_EQ(p.GetComponentsInChildren<Marker>().size(), 1u);
    EXPECT_EQ(p.GetComponentsInChildren<Marker>(true).size(), 2u);
    EXPECT_EQ(engine::GameObject::FindObjectsOfType<Marker>().size(), 1u);
    // The search upwards begins at the object itself, so m finds itself.
    EXPECT_EQ(m.GetGameObject().GetComponentInParent<Marker>(), &m);
}

TEST_F(LifecycleTest, WorldPositionAndScaleFollowParents) {
    auto& p = GameObject::Create("p");
    p.SetLocalPosition({10, 20});
    p.SetLocalScale({2, 2, 1});
    auto& c = GameObject::Create("c", &p);
    c.SetLocalPosition({1, 1});
    // The parent's scale applies to the child's offset before its position is added: 10 + 2 * 1 =
    // 12 and 20 + 2 * 1 = 22.
    EXPECT_EQ(c.Position(), (engine::Vec3{12, 22, 0}));
    EXPECT_EQ(c.LossyScale(), (engine::Vec3{2, 2, 1}));
    // With true the world position is kept, so the local one becomes (12, 22). With false the
    // local one is kept and the child moves: 10 + 2 * 12 = 34 and 20 + 2 * 22 = 64.
    c.SetParent(nullptr, true);
    EXPECT_EQ(c.LocalPosition(), (engine::Vec3{12, 22, 0}));
    c.SetParent(&p, false);
    EXPECT_EQ(c.Position(), (engine::Vec3{34, 64, 0}));
    // This is the parent's own world position, so the local offset must come out as zero.
    c.SetPosition({10, 20});
    EXPECT_EQ(c.LocalPosition(), (engine::Vec3{0, 0, 0}));
}

TEST_F(LifecycleTest, RefusesToParentUnderOwnDescendant) {
    auto& p = GameObject::Create("p");
    auto& c = GameObject::Create("c", &p);
    // The move would close a loop in the tree. It is refused with an error in the log, and p stays
    // a root.
    p.SetParent(&c);
    EXPECT_EQ(p.Parent(), nullptr);
    EXPECT_TRUE(LogLines().Contains("descendant", engine::LogLevel::Error));
}

TEST_F(LifecycleTest, ExceptionInAHookIsLoggedWithTheComponentAndTheLoopGoesOn) {
    struct Thrower : engine::Component {
        int updates = 0;
        void Update() override {
            // Counted before the throw, so the counter shows that the hook is called again in
            // every frame despite failing each time.
            ++updates;
            throw std::runtime_error("boom");
        }
    };
    auto& a = GameObject::Create("bad object");
    auto& t = a.AddComponent<Thrower>();
    auto& r = GameObject::Create("good").AddComponent<Recorder>("good");
    (void)r;
    gTrace.clear();
    RunFrames(3);
    EXPECT_EQ(t.updates, 3);
    EXPECT_EQ(std::count(gTrace.begin(), gTrace.end(), "good.Update"), 3);
    EXPECT_TRUE(LogLines().Contains("Thrower.Update on 'bad object': boom", engine::LogLevel::Error));
}

TEST_F(LifecycleTest, MessagesReachHandlersByMethodName) {
    struct Receiver : engine::Component {
        std::string got;
        void Awake() override {
            // AddComponent on an active object runs Awake at once, so the handler is in place
            // before the first SendMessage, with no frame needed. The lambda holds this, so it may
            // be called only while the component lives.
            SetMessageHandler("OnAnswer", [this](const std::string& arg) { got = arg; });
        }
    };
    auto& r = GameObject::Create("Receiver Anchor").AddComponent<Receiver>();
    EXPECT_TRUE(engine::SendMessage("Receiver Anchor", "OnAnswer", "yes"));
    EXPECT_EQ(r.got, "yes");
    // An unknown method and an unknown object both answer false rather than throwing.
    EXPECT_FALSE(engine::SendMessage("Receiver Anchor", "OnOther", "x"));
    EXPECT_FALSE(engine::SendMessage("Nobody", "OnAnswer", "x"));
}
