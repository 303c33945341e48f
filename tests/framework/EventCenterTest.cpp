/*
 * Posts events through a static event center and reads off a vector which callbacks ran and in
 * what order. One event type carries nothing; the other is a record its listeners write into. The
 * cases go from registration and removal to registration inside a running post, throwing
 * callbacks, empty callbacks and delegate equality. The last one drives the save store, where keys
 * set before a frame reach the listener together once that frame runs.
 */
#include "framework/EventCenter.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "framework/Events.h"
#include "framework/GlobalContext.h"
#include "framework/save/SaveDataHelper.h"
#include "platform/engine/GameObject.h"
#include "tests/support/WorldFixture.h"

using Vantor::EventCenter;

namespace {

struct Ping : Vantor::IEvent {};
struct Data : Vantor::IEventWithData {
    std::vector<std::string> seen;
};

// A delegate is built from an object and a member function, so two instances sharing a method tell
// a match by object from a match by method alone. The log is held by pointer, which lets several
// listeners write into one ordered list.
struct Listener {
    std::vector<std::string>* log;
    std::string name;
    void OnPing() { log->push_back(name); }
    void OnData(Data& d) { d.seen.push_back(name); }
};

class EventCenterTest : public testsupport::WorldFixture {
protected:
    std::vector<std::string> log;
    Listener a{&log, "a"}, b{&log, "b"};
};

}  // namespace

TEST_F(EventCenterTest, PostWithoutListenersDoesNothing) {
    EventCenter::PostEvent<Ping>();
    Data d;
    EventCenter::PostEvent(d);
    EXPECT_TRUE(d.seen.empty());
    EventCenter::RegisterEvent<Ping>({&a, &Listener::OnPing});
    // The pair is written out anew, so removal has to find an equal delegate, not the same
    // instance.
    EventCenter::UnregisterEvent<Ping>({&a, &Listener::OnPing});
    EventCenter::PostEvent<Ping>();
    EXPECT_TRUE(log.empty());
}

TEST_F(EventCenterTest, CallbacksRunInOrderAndDuplicatesRunTwice) {
    EventCenter::RegisterEvent<Ping>({&a, &Listener::OnPing});
    EventCenter::RegisterEvent<Ping>({&b, &Listener::OnPing});
    EventCenter::RegisterEvent<Ping>({&a, &Listener::OnPing});
    EventCenter::PostEvent<Ping>();
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "a"}));
    // Unregistering removes the last occurrence: the earlier registration of a stays first.
    EventCenter::UnregisterEvent<Ping>({&a, &Listener::OnPing});
    log.clear();
    EventCenter::PostEvent<Ping>();
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
    // A callback never registered changes nothing.
    Listener c{&log, "c"};
    // c shares its method with the registered a and b and differs by object alone; a match on the
    // method would bring the count from 2 down to 1.
    EventCenter::UnregisterEvent<Ping>({&c, &Listener::OnPing});
    EXPECT_EQ(EventCenter::SubscriberCount<Ping>(), 2u);
}

TEST_F(EventCenterTest, DataPostsShareOneRecordAndTheTwoTablesAreSeparate) {
    EventCenter::RegisterEvent<Data>({&a, &Listener::OnData});
    EventCenter::RegisterEvent<Data>({&b, &Listener::OnData});
    Data d;
    EventCenter::PostEvent(d);
    EXPECT_EQ(d.seen, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(EventCenter::SubscriberCount<Ping>(), 0u);
}

TEST_F(EventCenterTest, RegistrationDuringAPostWaitsForTheNextPost) {
    Vantor::EventCenter::EventCallback late = [this] { log.push_back("late"); };
    Vantor::EventCenter::EventCallback adder = [this, late] {
        log.push_back("adder");
        EventCenter::RegisterEvent<Ping>(late);
    };
    EventCenter::RegisterEvent<Ping>(adder);
    EventCenter::PostEvent<Ping>();
    EXPECT_EQ(log, (std::vector<std::string>{"adder"}));
    // adder would register another late at the next post and log its own name again, so it has to
    // go first. The named variable is needed because the same lambda written out a second time
    // would not compare equal.
    EventCenter::UnregisterEvent<Ping>(adder);
    log.clear();
    EventCenter::PostEvent<Ping>();
    EXPECT_EQ(log, (std::vector<std::string>{"late"}));
}

TEST_F(EventCenterTest, ACallbackThatThrowsSilencesNoOtherAndStillReachesThePoster) {
    EventCenter::RegisterEvent<Ping>({&a, &Listener::OnPing});
    EventCenter::RegisterEvent<Ping>([] { throw std::runtime_error("listener failed"); });
    EventCenter::RegisterEvent<Ping>({&b, &Listener::OnPing});
    // logic_error does not derive from runtime_error, so the EXPECT_THROW below also tells which
    // of the two failures came out of the post.
    EventCenter::RegisterEvent<Ping>([] { throw std::logic_error("second failure"); });
    EXPECT_THROW(EventCenter::PostEvent<Ping>(), std::runtime_error) << "the first failure, after every listener";
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(LogLines().Contains("second failure", engine::LogLevel::Error)) << "a later failure is not lost";
    // And again at the next post: one bad listener never silences the others.
    EXPECT_THROW(EventCenter::PostEvent<Ping>(), std::runtime_error);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "a", "b"}));

    EventCenter::RegisterEvent<Data>([](Data&) { throw std::runtime_error("data listener failed"); });
    EventCenter::RegisterEvent<Data>({&a, &Listener::OnData});
    Data d;
    EXPECT_THROW(EventCenter::PostEvent(d), std::runtime_error);
    EXPECT_EQ(d.seen, std::vector<std::string>{"a"});
}

TEST_F(EventCenterTest, AnEmptyCallbackIsRefusedAtRegistration) {
    // Three empty forms are tried: a default callback, nullptr, and a default callback of the data
    // kind. Each leaves one log line, hence the count of 3 below.
    EventCenter::RegisterEvent<Ping>(Vantor::EventCenter::EventCallback());
    EventCenter::RegisterEvent<Ping>(nullptr);
    EventCenter::RegisterEvent<Data>(Vantor::EventCenter::EventCallbackWithData<Data>());
    EXPECT_EQ(EventCenter::SubscriberCount<Ping>(), 0u);
    EXPECT_EQ(EventCenter::SubscriberCount<Data>(), 0u);
    EXPECT_EQ(LogLines().Count("EventCenter> Refused an empty callback"), 3u);
    EventCenter::RegisterEvent<Ping>({&a, &Listener::OnPing});
    EXPECT_NO_THROW(EventCenter::PostEvent<Ping>());
    Data d;
    EXPECT_NO_THROW(EventCenter::PostEvent(d));
    EXPECT_EQ(log, std::vector<std::string>{"a"});
}

TEST_F(EventCenterTest, LambdaDelegatesCompareByCopyNotByCode) {
    // one and other have the same text and captures, but each lambda expression has a type of its
    // own, so just the copy can be equal.
    Vantor::EventCenter::EventCallback one = [this] { log.push_back("x"); };
    Vantor::EventCenter::EventCallback copy = one;
    Vantor::EventCenter::EventCallback other = [this] { log.push_back("x"); };
    EXPECT_TRUE(one == copy);
    EXPECT_FALSE(one == other);
}

TEST_F(EventCenterTest, SaveFinishRecordOwnsItsKeyList) {
    auto env = std::make_shared<Vantor::EnvironmentVariables>();
    env->stringCipherKey = "0123456789abcdefghijklmnopqrstuv";
    Vantor::GlobalContext::SetEnvironment(env);
    engine::GameObject::Create("Global Context").AddComponent<Vantor::GlobalContext>();
    RunFrames(1);
    auto* store = Vantor::SaveDataHelper::Instance();
    std::vector<std::vector<std::string>> delivered;
    std::vector<std::string> afterOwnSet;
    EventCenter::RegisterEvent<Vantor::OnSaveFinishEvent>([&](Vantor::OnSaveFinishEvent& e) {
        delivered.push_back(e.keyList);
        // Without this return every delivery would set k9 again and so cause one more write at the
        // following frame.
        if (delivered.size() != 1) return;
        // A listener that sets a key changes the store's list, never the record it was given.
        store->SetInt("k9", 9);
        afterOwnSet = e.keyList;
    });
    store->SetInt("k1", 1);
    store->SetString("k2", "two");
    store->SetInt("k1", 3);
    EXPECT_TRUE(delivered.empty()) << "written at the next frame";
    RunFrames(1);
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(delivered[0], (std::vector<std::string>{"k1", "k2", "k1"})) << "in order, repeats included";
    EXPECT_EQ(afterOwnSet, delivered[0]);
    // k9 was set while the first record was being delivered, so it already waits in the store's
    // new list, ahead of k3.
    store->SetInt("k3", 4);
    RunFrames(1);
    ASSERT_EQ(delivered.size(), 2u);
    EXPECT_EQ(delivered[1], (std::vector<std::string>{"k9", "k3"})) << "the store's list starts again after a write";
}
