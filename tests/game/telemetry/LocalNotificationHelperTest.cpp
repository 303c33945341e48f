#include "game/telemetry/LocalNotificationHelper.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "platform/android/JavaRegistry.h"
#include "platform/android/desktop/DesktopStandIns.h"
#include "platform/android/desktop/LocalNotificationStandIn.h"
#include "platform/engine/Clock.h"
#include "tests/support/WorldFixture.h"

namespace {


class LocalNotificationHelperTest : public testsupport::WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        android::RegisterDesktopStandIns();
    }
};

TEST_F(LocalNotificationHelperTest, AddSchedulesAfterTheGivenSecondsAndCancelAllClears) {
    auto* helper = Vantor::LocalNotificationHelper::Instance();
    // The exact comparison with `due` below holds because no frame runs between this read and Add.
    const auto now = engine::Clock::Current().UtcNow();
    helper->Add(5, "Lives are full", "Come back and play");
    auto plugin = android::LocalNotificationStandIn::Current();
    ASSERT_TRUE(plugin);
    auto scheduled = plugin->Scheduled();
    ASSERT_EQ(scheduled.size(), 1u);
    EXPECT_EQ(scheduled[0].seconds, 5);
    EXPECT_EQ(scheduled[0].title, "Lives are full");
    EXPECT_EQ(scheduled[0].content, "Come back and play");
    EXPECT_EQ(scheduled[0].due, now + std::chrono::seconds(5));
    helper->Add(60, "t", "c");
    helper->CancelAll();
    EXPECT_TRUE(plugin->Scheduled().empty());
    // Counts calls to CancelAll, not the entries removed: two were scheduled and the count is
    // still 1.
    EXPECT_EQ(plugin->Cancellations(), 1);
}

TEST_F(LocalNotificationHelperTest, ADueNotificationIsShownForFourSecondsAndACancelledOneNever) {
    auto* helper = Vantor::LocalNotificationHelper::Instance();
    helper->Add(5, "Test Title", "test content");
    helper->Add(8, "Later", "cancelled first");
    auto plugin = android::LocalNotificationStandIn::Current();
    ASSERT_TRUE(plugin);
    // At 60 frames a second this reaches 4 s, short of the 5 s delay. The 61 frames after it make
    // 301, just past the 300 needed.
    RunFrames(4 * 60);
    EXPECT_TRUE(plugin->Shown().empty());
    RunFrames(61);
    ASSERT_EQ(plugin->Shown().size(), 1u);
    EXPECT_EQ(plugin->Shown()[0].title, "Test Title");
    EXPECT_EQ(plugin->Scheduled().size(), 1u);  // only the later one waits
    EXPECT_EQ(LogLines().Count("LocalNotificationPlugin> shown \"Test Title\""), 1u);
    // Cancelled shortly after 5 s, while "Later" still waits for its 8 s.
    helper->CancelAll();
    RunFrames(4 * 60);
    EXPECT_TRUE(plugin->Shown().empty());  // gone after its four seconds
    RunFrames(4 * 60);
    EXPECT_TRUE(plugin->Shown().empty());  // the cancelled one never comes
    EXPECT_EQ(LogLines().Count("LocalNotificationPlugin> shown \"Later\""), 0u);
}

TEST_F(LocalNotificationHelperTest, WithoutThePluginBothCallsLogTheirErrors) {
    android::JavaRegistry::Unregister(android::LocalNotificationStandIn::CLASS_NAME);
    auto* helper = Vantor::LocalNotificationHelper::Instance();
    helper->Add(5, "title", "the text");
    helper->CancelAll();
    EXPECT_TRUE(LogLines().Contains("Add local notification failed! content=the text", engine::LogLevel::Error));
    EXPECT_TRUE(LogLines().Contains("Cancel local notification failed!", engine::LogLevel::Error));
}

}  // namespace
