/*
 * Checks that messages addressed by object name and method name are queued by the sending thread
 * and delivered on the main thread when the next frame runs. A component on a named object records
 * what it receives and on which thread. Messages that find no object or no handler leave a warning
 * instead.
 */
#include <gtest/gtest.h>

#include <thread>

#include "platform/android/ReceiverMessage.h"
#include "platform/engine/GameObject.h"
#include "tests/support/WorldFixture.h"

namespace {

struct Delivery {
    std::string method;
    std::string text;
    std::thread::id thread;
};

class Receiver : public engine::Component {
public:
    std::vector<Delivery> got;
    void Awake() override {
        // The lambda keeps a copy of the pointer m, which stays valid because it points at a
        // string literal. It also uses this component, so the handler must not run after the
        // component is gone.
        for (const char* m : {"OnShareScreenComplete", "OnAccept"})
            SetMessageHandler(m, [this, m](const std::string& text) {
                got.push_back({m, text, std::this_thread::get_id()});
            });
    }
};

class ReceiverMessageTest : public testsupport::WorldFixture {
protected:
    Receiver* receiver = nullptr;
    void SetUp() override {
        // The object is created after the base set-up, and a frame runs before the test body so
        // that the handlers are in place when the first message is sent.
        WorldFixture::SetUp();
        receiver = &engine::GameObject::Create("QuillframeReceiver").AddComponent<Receiver>();
        RunFrames(1);
    }
};

TEST_F(ReceiverMessageTest, MessagesFromOtherThreadsArriveOnTheMainThreadInOrder) {
    // One thread sends both messages, so their order is fixed and can be checked on arrival.
    std::thread native([] {
        android::SendReceiverMessage("QuillframeReceiver", "OnShareScreenComplete",
                                     R"({"Method":"mail","Completed":true})");
        android::SendReceiverMessage("QuillframeReceiver", "OnAccept", "");
    });
    native.join();
    EXPECT_TRUE(receiver->got.empty()) << "nothing is delivered on the sending thread";
    RunFrames(1);
    ASSERT_EQ(receiver->got.size(), 2u);
    EXPECT_EQ(receiver->got[0].method, "OnShareScreenComplete");
    EXPECT_EQ(receiver->got[0].text, R"({"Method":"mail","Completed":true})");
    EXPECT_EQ(receiver->got[1].method, "OnAccept");
    for (auto& d : receiver->got) EXPECT_EQ(d.thread, std::this_thread::get_id());
}

TEST_F(ReceiverMessageTest, MessagesWithoutAReceiverAreLoggedNotLost) {
    // The first message names an object that does not exist, the second a real object without a
    // handler for the method. Each has its own warning, looked for only after the frame that would
    // have delivered them.
    android::SendReceiverMessage("NoSuchObject", "OnAccept", "x");
    android::SendReceiverMessage("QuillframeReceiver", "OnUnknown", "x");
    RunFrames(1);
    EXPECT_TRUE(receiver->got.empty());
    EXPECT_TRUE(LogLines().Contains("no active object named 'NoSuchObject'", engine::LogLevel::Warning));
    EXPECT_TRUE(LogLines().Contains("OnUnknown has no receiver", engine::LogLevel::Warning));
}

}  // namespace
