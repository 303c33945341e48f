/*
 * Exercises several small helpers in a world that is stepped by hand: a timer that ticks once a
 * second, a queue that carries tasks onto the main thread, device ids, a time conversion and
 * legacy file calls. The timer and the queue do their work while frames run, so the tests count
 * frames exactly. The queue and the ids are static state that outlives a world, which is why the
 * fixture clears them before and after each test.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "game/utils/DoOnMainThread.h"
#include "game/utils/GameUtils.h"
#include "game/utils/LegacyFile.h"
#include "game/utils/SystemHelper.h"
#include "game/utils/TimeCounter.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "tests/support/WorldFixture.h"

namespace {

using Nuvo::Utils::Callback;
using Nuvo::Utils::TimeCounter;

class SpareUtilitiesTest : public testsupport::WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        DoOnMainThread::Clear();
        SystemHelper::Reset();
    }
    void TearDown() override {
        // Queued tasks may refer to locals of the finished test, so they are dropped before the
        // world is taken down.
        DoOnMainThread::Clear();
        SystemHelper::Reset();
        WorldFixture::TearDown();
    }
    // Whole seconds of frames (60 a second).
    void Seconds(int n) { RunFrames(60 * n); }
};

TEST_F(SpareUtilitiesTest, OneTimeCallbackRunsAtTheThirdTickThenIsGone) {
    int runs = 0;
    Callback once([&] { ++runs; });
    TimeCounter::Instance()->RegisterForDuration(once, 3, false);
    RunFrames(1);
    Seconds(2);
    // Two seconds bring two ticks and the callback is still waiting; the next second brings the
    // third. Six more seconds would be enough for two further runs if the entry had not been
    // removed.
    EXPECT_EQ(runs, 0);
    Seconds(1);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(TimeCounter::Instance()->ItemCount(3), 0u);
    Seconds(6);
    EXPECT_EQ(runs, 1);
}

TEST_F(SpareUtilitiesTest, LoopingCallbackRunsEveryThirdTickUntilUnregistered) {
    int runs = 0;
    Callback loop([&] { ++runs; });
    TimeCounter::Instance()->RegisterForDuration(loop, 3, true);
    RunFrames(1);
    Seconds(9);
    EXPECT_EQ(runs, 3);
    // The callback has a name so that the removal can pass the same object, duration and loop flag
    // as the registration. Before it, nine seconds gave 9 / 3 = 3 runs.
    TimeCounter::Instance()->UnregisterForDuration(loop, 3, true);
    Seconds(6);
    EXPECT_EQ(runs, 3);
}

TEST_F(SpareUtilitiesTest, CallbacksOfOneDurationShareAnItemAndRunInOrder) {
    std::vector<std::string> order;
    TimeCounter::Instance()->RegisterForDuration(Callback([&] { order.push_back("a"); }), 2, false);
    TimeCounter::Instance()->RegisterForDuration(Callback([&] { order.push_back("b"); }), 2, true);
    TimeCounter::Instance()->RegisterForDuration(Callback([&] { order.push_back("c"); }), 2, false);
    // ItemCount() counts items, not callbacks: three registrations for two seconds share a single
    // item.
    EXPECT_EQ(TimeCounter::Instance()->ItemCount(2), 1u);
    RunFrames(1);
    Seconds(2);
    // Looping callbacks run before one-time ones.
    EXPECT_EQ(order, (std::vector<std::string>{"b", "a", "c"}));
}

TEST_F(SpareUtilitiesTest, NullCallbacksAreRefusedWithAWarning) {
    engine::Log::Capture capture;
    // A default-constructed Callback counts as null. It is turned away before an item is made for
    // its duration, so the count stays at 0.
    TimeCounter::Instance()->RegisterForDuration(Callback(), 1, true);
    TimeCounter::Instance()->UnregisterForDuration(Callback(), 1, true);
    EXPECT_EQ(TimeCounter::Instance()->ItemCount(1), 0u);
    EXPECT_TRUE(capture.Contains("Trying to add null as callback for TimeCounter, will ignore this call"));
    EXPECT_TRUE(capture.Contains("Trying to remove null as callback for TimeCounter, will ignore this call"));
}

TEST_F(SpareUtilitiesTest, TasksFromAnotherThreadRunOnTheMainThreadInOrder) {
    engine::GameObject::Create("MainThread").AddComponent<DoOnMainThread>();
    RunFrames(1);
    ASSERT_NE(DoOnMainThread::Instance(), nullptr);
    const auto main = std::this_thread::get_id();
    std::vector<int> order;
    bool onMain = true;
    std::thread worker([&] {
        // The loop variable is captured by value because the tasks run in a later frame, when the
        // loop is long over. The other captures are references and rely on the locals living until
        // then.
        for (int i = 0; i < 5; ++i)
            DoOnMainThread::QueueOnMainThread([&, i] {
                order.push_back(i);
                onMain = onMain && std::this_thread::get_id() == main;
            });
    });
    // After the join no other thread touches the queue, so the empty list shows that queueing
    // itself runs nothing.
    worker.join();
    EXPECT_TRUE(order.empty());
    RunFrames(1);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_TRUE(onMain);
}

TEST_F(SpareUtilitiesTest, ATaskQueuedByARunningTaskWaitsForTheNextFrame) {
    engine::GameObject::Create("MainThread").AddComponent<DoOnMainThread>();
    RunFrames(1);
    // A task that queues itself again would otherwise run for ever within one frame.
    int runs = 0;
    std::function<void()> again = [&] {
        ++runs;
        DoOnMainThread::QueueOnMainThread(again);
    };
    DoOnMainThread::QueueOnMainThread(again);
    // The weight of 100 makes the sum tell which tasks ran: 1 + 100 = 101 in the first frame, then
    // one more for each of the next three frames, giving 104.
    DoOnMainThread::QueueOnMainThread([&] { runs += 100; });
    RunFrames(1);
    EXPECT_EQ(runs, 101) << "both tasks queued before the frame ran, the re-queued one did not";
    EXPECT_EQ(DoOnMainThread::QueuedCount(), 1u);
    RunFrames(3);
    EXPECT_EQ(runs, 104);
    // One task is always left in the queue, and it refers to locals that are about to go out of
    // scope.
    DoOnMainThread::Clear();
}

TEST_F(SpareUtilitiesTest, DeviceIdIsPrefixedLowerCaseWithoutDashes) {
    const std::string id = SystemHelper::deviceUniqueID();
    // rfind() with position 0 can match only at the very start, so this is a prefix test.
    ASSERT_EQ(id.rfind("anr_", 0), 0u) << id;
    EXPECT_EQ(id.find('-'), std::string::npos);
    for (char c : id) EXPECT_FALSE(c >= 'A' && c <= 'Z') << id;
    EXPECT_EQ(SystemHelper::deviceNetworkUniqueID(), id);
    // The override reaches the network id alone. Until it is set, the network id is the same as
    // the device id.
    SystemHelper::ChangeNetworkIdForTesting("tester");
    EXPECT_EQ(SystemHelper::deviceNetworkUniqueID(), "tester");
    EXPECT_EQ(SystemHelper::deviceUniqueID(), id);
}

TEST_F(SpareUtilitiesTest, MillisecondsBecomeWholeSeconds) {
    // The fraction is cut off, not rounded: 1999 ms is 1 second, not 2.
    EXPECT_EQ(GameUtils::UnixTimeToDateTime(1999).time_since_epoch().count(), 1);
    EXPECT_EQ(GameUtils::UnixTimeToDateTime(1700000000123).time_since_epoch().count(), 1700000000);
    // These legacy calls always throw in the cases shown, so a caller gets an exception and never
    // an empty result.
    EXPECT_THROW(LegacySystem::IO::LegacyFile::ReadAllText("x"), LegacySystem::IO::NotImplemented);
    EXPECT_THROW(LegacySystem::IO::Directory::GetCurrentDirectory(), LegacySystem::IO::NotImplemented);
}

}  // namespace
