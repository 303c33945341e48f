/*
 * Runs the message bus through simulated frames and pins its delivery rules. Announced messages
 * wait in a queue, and a drain delivers them in order as frames pass, within a budget of real time
 * per frame. The fixture initializes the bus before each test, because no drain runs without that;
 * the tests then subscribe handlers, announce shared messages, run frames and compare what the
 * handlers noted. Later tests change subscriptions during a dispatch, destroy a subscribed object,
 * throw from a handler and bypass the queue.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/foundation/MessageBus.h"
#include "platform/engine/GameObject.h"
#include "tests/support/WorldFixture.h"

namespace {

using Nuvo::Utils::MessageBus::Message;
using Nuvo::Utils::MessageBus::MessageBus;
using Nuvo::Utils::MessageBus::MessageBusType;

class MessageBusTest : public testsupport::WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        bus_ = MessageBus::Instance();
        bus_->Initialize();
    }
    // A handler that records what it saw.
    MessageBus::Handler Recorder(std::string name) {
        // The name is captured by value because the handler runs long after this call has
        // returned. Data has to hold an int, otherwise any_cast throws. Recorder("now") notes
        // "now:1" for data 1, and Recorder("a") notes "a:-" for a message without data.
        return [this, name](const Message& m) {
            seen_.push_back(name + ":" +
                            (m.data.has_value() ? std::to_string(std::any_cast<int>(m.data)) : "-"));
        };
    }
    MessageBus* bus_ = nullptr;
    std::vector<std::string> seen_;
};

TEST_F(MessageBusTest, AnnouncedMessagesReachListenersInTheNextDrainNeverInsideTheAnnouncingCall) {
    bus_->Subscribe(MessageBusType::LifeChanged, Recorder("a"));
    bus_->Subscribe(MessageBusType::LifeChanged, Recorder("b"));
    MessageBus::Annouce(std::make_shared<Message>(MessageBusType::LifeChanged));
    EXPECT_TRUE(seen_.empty());
    // One announcement is one queue entry, however many handlers listen to its type.
    EXPECT_EQ(bus_->QueuedCount(), 1u);

    RunFrames(1);
    // Handlers of one type are called in the order of their subscription.
    EXPECT_EQ(seen_, (std::vector<std::string>{"a:-", "b:-"}));
    EXPECT_EQ(bus_->QueuedCount(), 0u);
    EXPECT_EQ(bus_->GetGameObject().Name(), "MessageBus");
}

TEST_F(MessageBusTest, AKeptMessageAnnouncedTwiceIsDeliveredTwiceWithTheDataSetLast) {
    bus_->Subscribe(MessageBusType::TimeLifeCountDown, Recorder("countdown"));
    auto kept = std::make_shared<Message>(MessageBusType::TimeLifeCountDown, 10);
    MessageBus::Annouce(kept);
    // The queue holds the shared message and no snapshot of it. Both entries refer to this one
    // object, so the change reaches the entry that was queued before it, and 10 is never seen.
    kept->data = 9;
    MessageBus::Annouce(kept);
    RunFrames(1);
    EXPECT_EQ(seen_, (std::vector<std::string>{"countdown:9", "countdown:9"}));
}

TEST_F(MessageBusTest, TheDrainSpendsAtMostOneSixtiethOfASecondOfRealTimePerFrameAndKeepsTheOrder) {
    std::vector<int> order;
    bus_->Subscribe(MessageBusType::DiamondChanged, [&](const Message& m) {
        order.push_back(std::any_cast<int>(m.data));
        Clock().Advance(0.006);  // each handler takes 6 ms of real time
    });
    // Seven messages of 6 ms each, against a budget of about 16.7 ms, take three frames: three
    // messages, three more, then the last one. What a frame leaves over stays queued in its order.
    for (int i = 0; i < 7; ++i)
        MessageBus::Annouce(std::make_shared<Message>(MessageBusType::DiamondChanged, i));

    // 0, 6 and 12 ms are under the budget before a message; at 18 ms the frame stops.
    RunFrames(1);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
    RunFrames(1);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    RunFrames(1);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
}

TEST_F(MessageBusTest, AtLeastOneMessageIsDeliveredEveryFrameHoweverSlowItsHandler) {
    int calls = 0;
    bus_->Subscribe(MessageBusType::UserDataChanged, [&](const Message&) {
        ++calls;
        // Half a second is far beyond the budget of one frame, so every frame ends after a single
        // message and three messages need three frames.
        Clock().Advance(0.5);
    });
    for (int i = 0; i < 3; ++i)
        MessageBus::Annouce(std::make_shared<Message>(MessageBusType::UserDataChanged));
    RunFrames(1);
    EXPECT_EQ(calls, 1);
    RunFrames(2);
    EXPECT_EQ(calls, 3);
}

TEST_F(MessageBusTest, AMessageAnnouncedByAHandlerIsDeliveredInTheSameFrameWhileTheBudgetLasts) {
    bus_->Subscribe(MessageBusType::GameDataChanged, [&](const Message&) {
        seen_.push_back("game");
        // This is queued while the drain is running. The handler does not advance the clock, so
        // budget is left and the drain reaches the new message before the frame ends.
        MessageBus::Annouce(std::make_shared<Message>(MessageBusType::UserDataChanged));
    });
    bus_->Subscribe(MessageBusType::UserDataChanged, [&](const Message&) { seen_.push_back("user"); });
    MessageBus::Annouce(std::make_shared<Message>(MessageBusType::GameDataChanged));
    RunFrames(1);
    EXPECT_EQ(seen_, (std::vector<std::string>{"game", "user"}));
}

TEST_F(MessageBusTest, HandlersMaySubscribeAndUnsubscribeWhileTheirTypeIsDispatched) {
    // Declared before it is assigned, because the lambda captures it by reference and must hand
    // the same handler to Unsubscribe. It has to stay alive until the dispatch is over.
    MessageBus::Handler self;
    self = MessageBus::Handler([&](const Message&) {
        seen_.push_back("self");
        bus_->Unsubscribe(MessageBusType::PlaySongAction, self);
    });
    bus_->Subscribe(MessageBusType::PlaySongAction, self);
    // Moves into the removed entry's place during the first dispatch and is skipped for that message.
    bus_->Subscribe(MessageBusType::PlaySongAction, Recorder("behind"));
    bus_->Subscribe(MessageBusType::PlaySongAction, [&](const Message&) {
        seen_.push_back("adder");
        // The count is 2 only during the first dispatch, when "self" has removed itself and
        // "behind" and "adder" remain. In the second dispatch "late" is there too, the count is 3
        // and nothing more is added.
        if (bus_->ListenerCount(MessageBusType::PlaySongAction) == 2)
            bus_->Subscribe(MessageBusType::PlaySongAction, Recorder("late"));
    });

    // The walk goes by position: "self" at 0 removes itself, "behind" slides from 1 to 0, and
    // position 1 now holds "adder", which appends "late" at position 2.
    MessageBus::Annouce(std::make_shared<Message>(MessageBusType::PlaySongAction));
    RunFrames(1);
    // "late" was appended during the walk and is called for the same message.
    EXPECT_EQ(seen_, (std::vector<std::string>{"self", "adder", "late:-"}));

    seen_.clear();
    MessageBus::Annouce(std::make_shared<Message>(MessageBusType::PlaySongAction));
    RunFrames(1);
    // Being skipped cost "behind" just one message: it is still subscribed and now comes first.
    EXPECT_EQ(seen_, (std::vector<std::string>{"behind:-", "adder", "late:-"}));
}

TEST_F(MessageBusTest, UnsubscribeRemovesOneEntryOfAHandlerSubscribedTwiceAndIgnoresUnknownTypes) {
    auto handler = Recorder("twice");
    bus_->Subscribe(MessageBusType::LanguageChanged, handler);
    bus_->Subscribe(MessageBusType::LanguageChanged, handler);
    bus_->Unsubscribe(MessageBusType::LanguageChanged, handler);
    // Neither of these two calls finds an entry. The first names a type without subscriptions, the
    // second passes a newly made recorder, which is not equal to the subscribed one although the
    // same function built it. The remaining "twice" entry must survive both.
    bus_->Unsubscribe(MessageBusType::XPChanged, handler);
    bus_->Unsubscribe(MessageBusType::LanguageChanged, Recorder("never subscribed"));

    MessageBus::Annouce(std::make_shared<Message>(MessageBusType::LanguageChanged));
    RunFrames(1);
    EXPECT_EQ(seen_, (std::vector<std::string>{"twice:-"}));
}

// A component whose method serves as the handler, so that a subscription is tied to the life of an
// object. Its counter tells which of two instances was called.
class Listener : public engine::Component {
public:
    int calls = 0;
    void OnLife(const Message&) { ++calls; }
};

TEST_F(MessageBusTest, MethodHandlersCompareByObjectAndMethodAndAreSkippedOnceTheirObjectIsGone) {
    auto& object = engine::GameObject::Create("listeners");
    auto& first = object.AddComponent<Listener>();
    auto& second = object.AddComponent<Listener>();
    bus_->Subscribe(MessageBusType::LifeChanged, &first, &Listener::OnLife);
    bus_->Subscribe(MessageBusType::LifeChanged, &second, &Listener::OnLife);
    // Both subscriptions name the same method, so only the object tells them apart. The counts 0
    // and 1 below show that the entry of the first one was removed and the other kept.
    bus_->Unsubscribe(MessageBusType::LifeChanged, &first, &Listener::OnLife);

    auto message = std::make_shared<Message>(MessageBusType::LifeChanged);
    MessageBus::Annouce(message);
    RunFrames(1);
    EXPECT_EQ(first.calls, 0);
    EXPECT_EQ(second.calls, 1);

    bus_->Subscribe(MessageBusType::LifeChanged, Recorder("still here"));
    // The frame that follows lets the destruction take effect before the next message. The
    // references to both components must not be used from here on.
    engine::GameObject::Destroy(object);  // without unsubscribing
    RunFrames(1);
    MessageBus::Annouce(message);
    RunFrames(1);
    // The entry of the destroyed component stands before the recorder in the list; skipping it
    // does not end the walk.
    EXPECT_EQ(seen_, (std::vector<std::string>{"still here:-"}));
}

TEST_F(MessageBusTest, AFailingHandlerIsLoggedAndTheDrainGoesOnWithTheNextMessage) {
    bus_->Subscribe(MessageBusType::UserPlayRecordChanged,
                    [](const Message&) { throw std::runtime_error("boom"); });
    bus_->Subscribe(MessageBusType::UserPlayRecordChanged, Recorder("after the failure"));
    bus_->Subscribe(MessageBusType::DiamondChanged, Recorder("next message"));
    MessageBus::Annouce(std::make_shared<Message>(MessageBusType::UserPlayRecordChanged));
    MessageBus::Annouce(std::make_shared<Message>(MessageBusType::DiamondChanged));
    RunFrames(1);
    // The exception ends the dispatch of its own message, so the second handler of that type is
    // not reached. The message queued behind it is still delivered in the same frame.
    EXPECT_EQ(seen_, (std::vector<std::string>{"next message:-"}));
    EXPECT_TRUE(LogLines().Contains("handler of message 16 failed: boom", engine::LogLevel::Error));

    MessageBus::Annouce(std::make_shared<Message>(MessageBusType::DiamondChanged));
    RunFrames(1);
    // A later frame delivers as before, which shows that the failure did not stop the drain for
    // good.
    EXPECT_EQ(seen_.size(), 2u);
}

TEST_F(MessageBusTest, ImmediateAndHighPriorityMessagesSkipTheQueue) {
    bus_->Subscribe(MessageBusType::NativeAdItemLoaded, Recorder("now"));
    // With true as the second argument the handlers run before the call returns. No frame is run
    // before the check, so both notes can only come from direct delivery.
    bus_->SendMessage(std::make_shared<Message>(MessageBusType::NativeAdItemLoaded, 1), true);
    MessageBus::AnnouceHighPriorityMessage(std::make_shared<Message>(MessageBusType::NativeAdItemLoaded, 2));
    EXPECT_EQ(seen_, (std::vector<std::string>{"now:1", "now:2"}));
    EXPECT_EQ(bus_->QueuedCount(), 0u);
    // A type without handlers loses its message silently.
    MessageBus::Annouce(std::make_shared<Message>(MessageBusType::OnMeDieOnline));
    RunFrames(1);
    EXPECT_EQ(bus_->QueuedCount(), 0u);
}

// Built on the plain world fixture, so the bus has not been initialized when the test begins.
class MessageBusBeforeStartTest : public testsupport::WorldFixture {};

TEST_F(MessageBusBeforeStartTest, SubscriptionsAndMessagesFromBeforeInitializeWaitForTheFirstDrain) {
    int calls = 0;
    MessageBus::Instance()->Subscribe(MessageBusType::LifeChanged, [&](const Message&) { ++calls; });
    MessageBus::Annouce(std::make_shared<Message>(MessageBusType::LifeChanged));
    // These frames deliver nothing, but the message is not lost: it stays queued until the bus is
    // initialized.
    RunFrames(2);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(MessageBus::Instance()->IsInitialized());

    MessageBus::Instance()->Initialize();
    MessageBus::Instance()->Initialize();  // a second call starts no second drain
    RunFrames(1);
    EXPECT_EQ(calls, 1);
}

}  // namespace
