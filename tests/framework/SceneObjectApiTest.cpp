/*
 * Starts, stops and refuses tasks on a component and watches a shared frame counter to see whether
 * they really run. A plain task is known by a numeric handle, a singleton task by a text key that
 * blocks a second start until the first one ends, is stopped or loses its object. The counter and
 * the stop flag are shared pointers, so the test can read and steer a task that runs while
 * RunFrames passes frames. The last test covers the delayed destruction of objects.
 */
#include <gtest/gtest.h>

#include <memory>

#include "framework/EnvironmentVariables.h"
#include "framework/GlobalContext.h"
#include "framework/SceneObjectApi.h"
#include "platform/engine/Application.h"
#include "platform/engine/GameObject.h"
#include "tests/support/WorldFixture.h"

using Vantor::SceneObjectApi;

namespace {

// Has no behaviour of its own; it only gives tasks a component to run on.
class Host : public engine::Component {};

class SceneObjectApiTest : public testsupport::WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        Vantor::GlobalContext::SetEnvironment(std::make_shared<Vantor::EnvironmentVariables>());
        engine::Application::SetDebugBuildOverride(true);
        host_ = &engine::GameObject::Create("Host").AddComponent<Host>();
    }
    // A task that counts its frames until told to stop.
    static engine::Routine Ticker(std::shared_ptr<int> frames, std::shared_ptr<bool> stop) {
        while (!*stop) {
            // Counts before it waits, so a task whose body is entered at all leaves a trace in the
            // counter.
            ++*frames;
            co_await engine::NextFrame{};
        }
    }
    Host* host_ = nullptr;
};

}  // namespace

TEST_F(SceneObjectApiTest, TasksStartOnlyOnActiveComponents) {
    auto frames = std::make_shared<int>(0);
    auto stop = std::make_shared<bool>(false);
    // Handle 0 means that no task was started. A null component is logged as an error, an inactive
    // one below only as a warning.
    EXPECT_EQ(SceneObjectApi::VtStartTask(nullptr, Ticker(frames, stop)), 0u);
    EXPECT_TRUE(LogLines().Contains("SceneObjectApi> Cannot start a task: the component is null",
                                    engine::LogLevel::Error));

    host_->GetGameObject().SetActive(false);
    EXPECT_EQ(SceneObjectApi::VtStartTask(host_, Ticker(frames, stop)), 0u);
    EXPECT_TRUE(LogLines().Contains("Cannot start a task: Host is inactive", engine::LogLevel::Warning));
    // Neither refused task ran even its first step.
    EXPECT_EQ(*frames, 0);

    host_->GetGameObject().SetActive(true);
    auto handle = SceneObjectApi::VtStartTask(host_, Ticker(frames, stop));
    ASSERT_NE(handle, 0u);
    RunFrames(3);
    // Taken before the stop, so any later step of the task would make the two counts differ.
    int seen = *frames;
    SceneObjectApi::VtStopTask(host_, handle);
    // Stopping also resets the caller's handle, so it no longer names the ended task.
    EXPECT_EQ(handle, 0u);
    RunFrames(3);
    EXPECT_EQ(*frames, seen);
}

TEST_F(SceneObjectApiTest, ASingletonTaskRunsOnceAtATimeAndReleasesItsKey) {
    auto frames = std::make_shared<int>(0);
    auto stop = std::make_shared<bool>(false);
    std::string key;
    // The key is handed back through the last argument, for a later stop; the call below shows
    // that it may be left out.
    EXPECT_TRUE(SceneObjectApi::VtStartSingletonTask(host_, "Ticker", Ticker(frames, stop), key));
    EXPECT_EQ(key, "Ticker");
    EXPECT_FALSE(SceneObjectApi::VtStartSingletonTask(host_, "Ticker", Ticker(frames, stop)));
    EXPECT_TRUE(LogLines().Contains("Task Ticker is already running on Host", engine::LogLevel::Warning));

    *stop = true;  // the task ends by itself: the key is free again
    // The task notices the flag only when it is resumed, so frames have to pass before the key is
    // free.
    RunFrames(2);
    EXPECT_FALSE(SceneObjectApi::IsSingletonTaskRunning("Ticker"));
    *stop = false;
    EXPECT_TRUE(SceneObjectApi::VtStartSingletonTask(host_, "Ticker", Ticker(frames, stop), key));
    SceneObjectApi::VtStopSingletonTask(host_, key);
    // The caller's copy of the key is emptied, just as a plain handle is set to 0.
    EXPECT_EQ(key, "");
    EXPECT_FALSE(SceneObjectApi::IsSingletonTaskRunning("Ticker"));
    int seen = *frames;
    RunFrames(3);
    EXPECT_EQ(*frames, seen);
}

TEST_F(SceneObjectApiTest, ASingletonTaskStoppedWithItsObjectFreesItsKey) {
    auto frames = std::make_shared<int>(0);
    auto stop = std::make_shared<bool>(false);
    ASSERT_TRUE(SceneObjectApi::VtStartSingletonTask(host_, "Ticker", Ticker(frames, stop)));
    engine::GameObject::Destroy(host_->GetGameObject());
    RunFrames(1);
    EXPECT_FALSE(SceneObjectApi::IsSingletonTaskRunning("Ticker"));
    // A different component may take the key, which shows that it was released and not just left
    // with the destroyed host.
    auto& other = engine::GameObject::Create("Other").AddComponent<Host>();
    EXPECT_TRUE(SceneObjectApi::VtStartSingletonTask(&other, "Ticker", Ticker(frames, stop)));
}

TEST_F(SceneObjectApiTest, DelayDestroyWaitsOnActiveObjectsOnly) {
    engine::Ref<engine::GameObject> active(&host_->GetGameObject());
    SceneObjectApi::DelayDestroy(host_, 1.0f);
    RunFrames(30);  // half a second
    EXPECT_TRUE(active);
    // Together 70 frames have passed, about 1.17 seconds at 60 a second and so beyond the delay of
    // 1.
    RunFrames(40);
    EXPECT_FALSE(active);

    auto& sleeping = engine::GameObject::Create("Sleeping");
    auto& c = sleeping.AddComponent<Host>();
    sleeping.SetActive(false);
    engine::Ref<engine::GameObject> inactive(&sleeping);
    // An inactive object does not wait: it is gone after one frame in spite of the ten seconds
    // asked for.
    SceneObjectApi::DelayDestroy(&c, 10.0f);
    RunFrames(1);
    EXPECT_FALSE(inactive);
}
