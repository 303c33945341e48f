/*
 * Counts the test exception's log line as frames run, to pin how often the component throws.
 */
#include "tools/TestAnalyticsSdk.h"

#include <gtest/gtest.h>

#include "platform/engine/GameObject.h"
#include "tests/support/WorldFixture.h"

namespace {

class TestAnalyticsSdkTest : public testsupport::WorldFixture {};

TEST_F(TestAnalyticsSdkTest, FailsInTheFirstFrameThenEvery61Frames) {
    auto& sdk = engine::GameObject::Create("Sdk").AddComponent<Vantor::TestAnalyticsSdk>();
    sdk.testCrashReports = true;
    RunFrames(1);
    EXPECT_EQ(LogLines().Count("test exception please ignore"), 1u);
    // Frames 2 to 61 stay silent; frame 62, which is 61 after the first, brings the second line.
    RunFrames(60);
    EXPECT_EQ(LogLines().Count("test exception please ignore"), 1u);
    RunFrames(1);
    EXPECT_EQ(LogLines().Count("test exception please ignore"), 2u);
    sdk.testCrashReports = false;
    RunFrames(200);
    EXPECT_EQ(LogLines().Count("test exception please ignore"), 2u);
}

}  // namespace
