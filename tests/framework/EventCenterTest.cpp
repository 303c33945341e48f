#include "framework/EventCenter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/Events.h"
#include "tests/support/WorldFixture.h"

using Vantor::EventCenter;

namespace {

struct Ping : Vantor::IEvent {};
struct Data : Vantor::IEventWithData {
    std::vector<std::string> seen;
};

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
    EventCenter::UnregisterEvent<Ping>(adder);
    log.clear();
    EventCenter::PostEvent<Ping>();
    EXPECT_EQ(log, (std::vector<std::string>{"late"}));
}

TEST_F(EventCenterTest, ACallbackThatThrowsEndsThePostAndReachesThePoster) {
    EventCenter::RegisterEvent<Ping>([] { throw std::runtime_error("listener failed"); });
    EventCenter::RegisterEvent<Ping>({&a, &Listener::OnPing});
    EXPECT_THROW(EventCenter::PostEvent<Ping>(), std::runtime_error);
    EXPECT_TRUE(log.empty());
}

TEST_F(EventCenterTest, LambdaDelegatesCompareByCopyNotByCode) {
    Vantor::EventCenter::EventCallback one = [this] { log.push_back("x"); };
    Vantor::EventCenter::EventCallback copy = one;
    Vantor::EventCenter::EventCallback other = [this] { log.push_back("x"); };
    EXPECT_TRUE(one == copy);
    EXPECT_FALSE(one == other);
}

TEST_F(EventCenterTest, SaveFinishRecordOwnsItsKeyList) {
    std::vector<std::string> keys{"k1", "k2"};
    std::vector<std::string> delivered;
    EventCenter::RegisterEvent<Vantor::OnSaveFinishEvent>(
        [&](Vantor::OnSaveFinishEvent& e) { delivered = e.keyList; });
    Vantor::OnSaveFinishEvent e;
    e.keyList = keys;
    keys.clear();
    EventCenter::PostEvent(e);
    EXPECT_EQ(delivered, (std::vector<std::string>{"k1", "k2"}));
}
