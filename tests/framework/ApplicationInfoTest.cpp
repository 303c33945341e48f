/*
 * Checks where ApplicationInfo::Udid gets its id: from Android's secure settings through the Java
 * bridge, or from the engine on another platform. Calls are counted with FakeJava, which shows
 * that a non-empty id is kept and an empty one is asked for again.
 */
#include "framework/ApplicationInfo.h"

#include <gtest/gtest.h>

#include "platform/android/FakeJava.h"
#include "platform/android/desktop/DesktopStandIns.h"
#include "platform/engine/Application.h"
#include "tests/support/WorldFixture.h"

class ApplicationInfoTest : public testsupport::WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        android::RegisterDesktopStandIns();
    }
};

TEST_F(ApplicationInfoTest, OnAndroidTheSecureIdIsReadThroughTheBridgeAndKept) {
    android::FakeJava fake;
    std::string id = Vantor::ApplicationInfo::Udid();
    EXPECT_FALSE(id.empty());
    EXPECT_EQ(fake.CallsTo("android.provider.Settings$Secure", "getString").size(), 1u);
    EXPECT_EQ(Vantor::ApplicationInfo::Udid(), id);
    EXPECT_EQ(fake.CallsTo("android.provider.Settings$Secure", "getString").size(), 1u) << "cached";
}

TEST_F(ApplicationInfoTest, AnEmptySecureIdIsNotKeptSoTheNextReadAsksAgain) {
    android::FakeJava fake;
    fake.Answer("android.provider.Settings$Secure", "getString", android::JavaValue(std::string()));
    Vantor::ApplicationInfo::Udid();
    Vantor::ApplicationInfo::Udid();
    EXPECT_EQ(fake.CallsTo("android.provider.Settings$Secure", "getString").size(), 2u);
    EXPECT_TRUE(Vantor::ApplicationInfo::cachedUdid.empty());
}

TEST_F(ApplicationInfoTest, ElsewhereTheEnginesDeviceIdIsUsed) {
    // The other tests set no platform and get the Android path, so this one has to switch.
    engine::Application::SetPlatform(engine::RuntimePlatform::LinuxPlayer);
    EXPECT_EQ(Vantor::ApplicationInfo::Udid(), engine::Application::DeviceUniqueIdentifier());
}
