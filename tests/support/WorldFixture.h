#pragma once
// A clean world for each test: every static reset, a fresh data folder, a manual clock, captured log.
#include <gtest/gtest.h>

#include <string>

#include "platform/engine/Clock.h"
#include "platform/engine/Log.h"

namespace testsupport {

class WorldFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    engine::ManualClock& Clock() { return *clock_; }
    const std::string& DataDir() const { return dataDir_; }
    engine::Log::Capture& LogLines() { return *log_; }

    // Frames of the fixed-step loop.
    void RunFrames(int frames, double step = 1.0 / 60.0);
    bool RunUntil(const std::function<bool()>& done, int maxFrames = 100000, double step = 1.0 / 60.0);
    // Frames until the condition holds or `seconds` of real time pass: for work that runs in real time
    // beside the manual clock (transfers to a loopback server).
    bool WaitFor(const std::function<bool()>& done, double seconds = 10);
    // Frames for `seconds` of real time, to show that nothing more arrives.
    void Settle(double seconds = 0.2);

private:
    std::shared_ptr<engine::ManualClock> clock_;
    std::string dataDir_;
    std::unique_ptr<engine::Log::Capture> log_;
};

}  // namespace testsupport
