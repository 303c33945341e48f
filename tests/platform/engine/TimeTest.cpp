#include <gtest/gtest.h>

#include <vector>

#include "platform/engine/Time.h"
#include "tests/support/WorldFixture.h"

namespace {

using engine::Time;
using TimeTest = testsupport::WorldFixture;

// The smoothed delta follows steady frames exactly, takes a fifth of one slow frame's excess at once
// and the rest over the next frames, and follows the time scale.
TEST_F(TimeTest, SmoothDeltaTimeSpreadsASlowFrameOverTheNextOnes) {
    constexpr double FRAME = 1.0 / 60;
    RunFrames(30, FRAME);
    EXPECT_NEAR(Time::SmoothDeltaTime(), FRAME, 1e-6);

    RunFrames(1, 1.0 / 3);
    EXPECT_FLOAT_EQ(Time::DeltaTime(), 1.0f / 3);
    const float first = Time::SmoothDeltaTime();
    EXPECT_NEAR(first, FRAME + (1.0 / 3 - FRAME) * Time::SMOOTHING, 1e-6);
    EXPECT_LT(first, 0.1f) << "one slow frame moves little at once";

    // Over the next frames it comes back, and the time it adds up to catches up with the clock.
    double smoothSum = first, rawSum = 1.0 / 3;
    std::vector<float> after;
    for (int i = 0; i < 60; ++i) {
        RunFrames(1, FRAME);
        after.push_back(Time::SmoothDeltaTime());
        smoothSum += after.back();
        rawSum += FRAME;
    }
    for (std::size_t i = 1; i < after.size(); ++i) EXPECT_LE(after[i], after[i - 1]) << i;
    EXPECT_NEAR(after.back(), FRAME, 1e-5);
    EXPECT_NEAR(smoothSum, rawSum, 1e-4);

    // Scaled: at half speed it settles on half the frame.
    Time::SetTimeScale(0.5f);
    RunFrames(60, FRAME);
    EXPECT_NEAR(Time::SmoothDeltaTime(), FRAME / 2, 1e-5);
    Time::SetTimeScale(1);
}

}  // namespace
