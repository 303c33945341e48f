/*
 * Builds and tears down the world around each test, and drives frames either by count or against
 * real time. Set-up resets first, then installs the folder, clock and log capture that the test
 * body relies on.
 */
#include "tests/support/WorldFixture.h"

#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/engine/Paths.h"
#include "platform/engine/Reset.h"
#include "platform/engine/TestLoop.h"
#include "platform/engine/Time.h"

namespace testsupport {

void WorldFixture::SetUp() {
    engine::ResetWorld();
    dataDir_ = engine::Paths::MakeTempFolder("keyrun-test");
    engine::Paths::SetPersistentDataPath(dataDir_);
    clock_ = std::make_shared<engine::ManualClock>();
    engine::Clock::SetCurrent(clock_);
    // Start the frame clock now, so the first frame of a test is a full step like every later one.
    engine::Time::RealtimeSinceStartup();
    engine::Log::SetStderrLevel(engine::LogLevel::Warning);
    log_ = std::make_unique<engine::Log::Capture>();
}

void WorldFixture::TearDown() {
    // The world is reset while the log capture and data folder still exist, so anything it logs or
    // writes on the way out has somewhere to go.
    engine::ResetWorld();
    log_.reset();
    // With an error code, a failed removal does not throw out of the teardown.
    std::error_code ec;
    std::filesystem::remove_all(dataDir_, ec);
}

void WorldFixture::RunFrames(int frames, double step) { engine::TestLoop::RunFrames(frames, step); }

bool WorldFixture::RunUntil(const std::function<bool()>& done, int maxFrames, double step) {
    return engine::TestLoop::RunUntil(done, maxFrames, step);
}

bool WorldFixture::WaitFor(const std::function<bool()>& done, double seconds) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        RunFrames(1);
        // Each pass steps the loop by 1/60 s but sleeps about 1 ms, so game time can run far ahead
        // of real time.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

void WorldFixture::Settle(double seconds) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        RunFrames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

}  // namespace testsupport
