#include "game/screens/StartupTimings.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/game/screens/StartupWorld.h"

namespace {

using Nuvo::Keyrun::StartupTimings;

class StartupTimingsTest : public startuptest::StartupWorld {};

TEST_F(StartupTimingsTest, ColdStartSplitAtEachStepUpToTheHomeScreensFirstFrame) {
    StartupTimings::Begin();
    Boot();
    EXPECT_FALSE(StartupTimings::Finished()) << "the splash screen is up";
    ASSERT_TRUE(ReachHome());
    RunFrames(1);
    ASSERT_TRUE(StartupTimings::Finished());
    const std::string report = StartupTimings::Report();
    // The steps, the piano and the home screen, in the order they happened.
    size_t at = 0;
    for (const char* line : {"main", "Start-up step 0 (game start) done", "Start-up step 1 (data versions) done",
                             "Start-up step 2 (game configuration) done", "(home screen's first frame drawn)", "(home screen open: taps reach it)",
                             "cold start to the home screen's first frame: "}) {
        const size_t found = report.find(line, at);
        ASSERT_NE(found, std::string::npos) << line << "\n" << report;
        at = found;
    }
    EXPECT_NE(report.find("(piano samples loaded)"), std::string::npos);
    EXPECT_NE(report.find("the start-up's own waits 1500 ms"), std::string::npos);
    EXPECT_EQ(report.find("\n\n"), std::string::npos) << "one row per line";
}

}  // namespace
