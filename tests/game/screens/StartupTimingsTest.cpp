/*
 * Checks the cold-start report: its rows, their order, and where its clock starts. One test
 * records a whole simulated start, from Begin through Boot to the home screen's first frame, and
 * then reads the report as text. The other calls Begin under different launcher stamps and reads
 * only the time on the "main" row, without booting the world.
 */
#include "game/screens/StartupTimings.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "tests/game/screens/StartupWorld.h"
#include "tests/support/ScopedEnv.h"

namespace {

using Nuvo::Keyrun::StartupTimings;

class StartupTimingsTest : public startuptest::StartupWorld {};

TEST_F(StartupTimingsTest, ColdStartSplitAtEachStepUpToTheHomeScreensFirstFrame) {
    // Begin has to come before Boot, or the start-up steps would have no starting point to be
    // timed from.
    StartupTimings::Begin();
    Boot();
    EXPECT_FALSE(StartupTimings::Finished()) << "the splash screen is up";
    ASSERT_TRUE(ReachHome());
    // Reaching home only means the navigator is idle there; one more frame gets the home screen
    // drawn, which completes the timings.
    RunFrames(1);
    ASSERT_TRUE(StartupTimings::Finished());
    const std::string report = StartupTimings::Report();
    // The steps, the piano and the home screen, in the order they happened.
    size_t at = 0;
    for (const char* line : {"main", "Start-up step 0 (game start) done", "Start-up step 1 (data versions) done",
                             "Start-up step 2 (game configuration) done", "(home screen's first frame drawn)", "(home screen open: taps reach it)",
                             "cold start to the home screen's first frame: "}) {
        // The search resumes where the previous text was found, so a row that comes too early in
        // the report fails the test.
        const size_t found = report.find(line, at);
        ASSERT_NE(found, std::string::npos) << line << "\n" << report;
        at = found;
    }
    // Searched from the start of the report, so the piano row may stand anywhere among the others.
    EXPECT_NE(report.find("(piano samples loaded)"), std::string::npos);
    EXPECT_NE(report.find("the start-up's own waits 1500 ms"), std::string::npos);
    EXPECT_EQ(report.find("\n\n"), std::string::npos) << "one row per line";
}

// The launcher's stamp, when there is a usable one, is the process start: the "main" row is the time
// since it. One from the future or unreadable falls back to the process's own start time.
TEST_F(StartupTimingsTest, TheLaunchersStampIsTheProcessStartWhenItIsUsable) {
    using namespace std::chrono;
    // The stamps are microseconds since the epoch, while the report counts milliseconds: a stamp
    // 45,000,000 back must give at least 45,000 on the "main" row. The upper bound leaves two
    // seconds for the test itself.
    const auto now = duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
    const struct {
        std::string stamp;
        bool used;
    } cases[] = {
        {std::to_string(now - 45'000'000), true},
        {std::to_string(now + 5'000'000), false},
        {"250ms", false},
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stamp);
        // Set before Begin and held to the end of the pass, so each case sees only its own stamp.
        testsupport::ScopedEnv launched("KEYRUN_LAUNCHED_AT", c.stamp);
        StartupTimings::Begin();
        const std::string report = StartupTimings::Report();
        const auto row = report.find("  main\n");
        ASSERT_NE(row, std::string::npos) << report;
        // The number opens the row, so the text is cut from just after the previous newline. If
        // "main" is on the first row, rfind gives npos and adding 1 wraps to 0. stod stops at the
        // first character that is not part of the number.
        const double mainMs = std::stod(report.substr(report.rfind('\n', row) + 1, row));
        if (c.used) {
            EXPECT_GE(mainMs, 45'000.0);
            EXPECT_LT(mainMs, 47'000.0);
        } else {
            EXPECT_GE(mainMs, 0.0) << "never before the process started";
            // The fallback measures from the real process start, so this bound expects the test
            // process to be less than a minute old.
            EXPECT_LT(mainMs, 60'000.0);
        }
    }
}

}  // namespace
