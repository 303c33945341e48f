/*
 * Checks the session timer and the exit and launch events sent when the app is paused, resumed or
 * shut down. A test clock supplies the time, so lengths are exact. Events are read back from the
 * desktop plug-in, whose attributes are JSON text, and each is flattened into one line for
 * comparison.
 */
#include "game/telemetry/AppBehaviourUtilities.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "game/player/GamePlayerPrefs.h"
#include "platform/engine/Engine.h"
#include "tests/game/telemetry/EventWorld.h"

namespace {

class AppBehaviourUtilitiesTest : public testsupport::EventWorld {
protected:
    AppBehaviourUtilities* Session() { return AppBehaviourUtilities::Instance(); }
    // Name, "type" and "time_sec" of every event the plug-in received.
    static std::vector<std::string> Sent() {
        std::vector<std::string> out;
        for (const auto& e : Plugin()->Events()) {
            auto a = Parse(e.attributesJson);
            // An attribute that is absent appears as "<missing>", so it shows up in the
            // comparison.
            out.push_back(e.name + " " + Value(a, "type") + " " + Value(a, "time_sec") + " session " +
                          Value(a, "session_count"));
        }
        return out;
    }
};

}  // namespace

TEST_F(AppBehaviourUtilitiesTest, TheTimerMeasuresLocalTimeFromTheSessionStart) {
    GamePlayerPrefs::SetSessionCount(4);
    Session()->StartSession();
    EXPECT_EQ(GamePlayerPrefs::SessionCount(), 5);
    EXPECT_FLOAT_EQ(Session()->GetSessionTimer(), 0);
    Clock().Advance(90.5);
    EXPECT_FLOAT_EQ(Session()->GetSessionTimer(), 90.5f);
    // The device clock moved forward counts too.
    Clock().AdvanceWall(std::chrono::seconds(60));
    EXPECT_FLOAT_EQ(Session()->GetSessionTimer(), 150.5f);
    // Restarts the time only: the session count stays at 5.
    Session()->ResetSessionTimer();
    EXPECT_FLOAT_EQ(Session()->GetSessionTimer(), 0);
    EXPECT_EQ(GamePlayerPrefs::SessionCount(), 5);
}

TEST_F(AppBehaviourUtilitiesTest, BackgroundForegroundAndQuitAreReportedWithTheSessionLength) {
    Session()->StartSession();  // session 1
    Clock().Advance(30);
    engine::Engine::SetPaused(true);
    // These 600 seconds must not appear in any event, since returning starts a new session: the
    // next exit reports 12.25.
    Clock().Advance(600);  // in the background
    engine::Engine::SetPaused(false);
    Clock().Advance(12.25);
    engine::Engine::SetPaused(true);
    engine::Engine::SetPaused(false);
    Clock().Advance(5);
    engine::Engine::Shutdown();
    EXPECT_EQ(Sent(), (std::vector<std::string>{
                          "App_Exit multitask 30 session 1",
                          // Back in the foreground: the launch is sent before the new session counts.
                          "App_Launch multitask 0 session 1",
                          "App_Exit multitask 12.25 session 2",
                          "App_Launch multitask 0 session 2",
                          "App_Exit quit 5 session 3",
                      }));
    // One explicit start plus two returns from the background make three; quitting adds none.
    EXPECT_EQ(GamePlayerPrefs::SessionCount(), 3);
}
