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
    EXPECT_EQ(plugin->Cancellations(), 1);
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
