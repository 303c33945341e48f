/*
 * Tests the desktop analytics plug-in by calling its static Java methods and then reading back
 * what it kept. Calls go in through Plugin(), by class name, and the results are read from the C++
 * object that Current() returns, so both must lead to the same state. That state covers events,
 * switches, custom dimensions and a list of calls, and it belongs to the current world.
 */
#include "platform/android/desktop/LocalyticsStandIn.h"

#include <gtest/gtest.h>

#include "platform/android/JavaClass.h"
#include "platform/engine/Reset.h"
#include "tests/support/WorldFixture.h"

namespace {

using android::JavaClass;
using android::LocalyticsStandIn;
using engine::LogLevel;

class LocalyticsStandInTest : public testsupport::WorldFixture {
protected:
    // Making a new handle for each call loses nothing, because the state is kept by the plug-in
    // and not by the handle.
    static JavaClass Plugin() { return JavaClass(LocalyticsStandIn::CLASS_NAME); }
};

}  // namespace

TEST_F(LocalyticsStandInTest, KeepsEventsAndSwitchesAndLogsEachCall) {
    ASSERT_TRUE(Plugin().Available());
    Plugin().CallStatic("tagEvent", {"Share", R"({"a":"1"})"});
    Plugin().CallStatic("pauseDataUploading", {true});
    Plugin().CallStatic("setEnablePushNotification", {false});
    Plugin().CallStatic("setCustomDimension", {3, "vip"});
    Plugin().CallStatic("enableDebugMode");
    auto plugin = LocalyticsStandIn::Current();
    ASSERT_EQ(plugin->Events().size(), 1u);
    EXPECT_EQ(plugin->Events()[0].name, "Share");
    EXPECT_EQ(plugin->Events()[0].attributesJson, R"({"a":"1"})");
    // Each switch is an optional, so one that was never set can be told from one set to false:
    // push was switched off and reads false, while the opt-out was not touched and reads nullopt.
    EXPECT_EQ(plugin->UploadingPaused(), std::optional<bool>(true));
    EXPECT_EQ(plugin->PushEnabled(), std::optional<bool>(false));
    EXPECT_EQ(plugin->OptedOut(), std::nullopt);
    EXPECT_EQ(plugin->CustomDimensions().at(3), "vip");
    EXPECT_TRUE(plugin->DebugMode());
    EXPECT_TRUE(LogLines().Contains(R"(LocalyticsPlugin> tagEvent Share {"a":"1"})", LogLevel::Info));
    EXPECT_TRUE(LogLines().Contains("LocalyticsPlugin> pauseDataUploading(true)", LogLevel::Info));
}

TEST_F(LocalyticsStandInTest, EventsWhileOptedOutAreDroppedUntilOptedInAgain) {
    Plugin().CallStatic("setPrivacyOptedOut", {true});
    // This event is dropped for good and only counted. Opting in again does not bring it back, so
    // B is the single event kept and the dropped count stays at one.
    Plugin().CallStatic("tagEvent", {"A", "{}"});
    Plugin().CallStatic("setPrivacyOptedOut", {false});
    Plugin().CallStatic("tagEvent", {"B", "{}"});
    auto plugin = LocalyticsStandIn::Current();
    ASSERT_EQ(plugin->Events().size(), 1u);
    EXPECT_EQ(plugin->Events()[0].name, "B");
    EXPECT_EQ(plugin->DroppedEvents(), 1);
}

TEST_F(LocalyticsStandInTest, WrongArgumentsFailLikeAMissingMethodAndEachWorldStartsClean) {
    // The first call has too few arguments and the second passes text where a boolean is expected.
    // Neither is accepted, so neither enters the list of calls.
    EXPECT_TRUE(Plugin().CallStatic("tagEvent", {"only a name"}).IsNone());
    EXPECT_TRUE(Plugin().CallStatic("pauseDataUploading", {"yes"}).IsNone());
    EXPECT_TRUE(LogLines().Contains("tagEvent", LogLevel::Error));
    EXPECT_TRUE(LocalyticsStandIn::Current()->Calls().empty());

    // An event is stored before the reset, as an empty list afterwards would otherwise prove
    // nothing.
    Plugin().CallStatic("tagEvent", {"Share", "{}"});
    engine::ResetWorld();
    // Current() is asked again after the reset, to read the plug-in of the new world rather than
    // the earlier one.
    EXPECT_TRUE(LocalyticsStandIn::Current()->Events().empty());
}
