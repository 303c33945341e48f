/*
 * Checks that the opt-out choice is written to the preferences at once, survives a restart and is
 * announced only when the player opts out. The tests go through PrivacyHelper::Instance() and
 * compare its answer with the raw stored integer.
 */
#include <gtest/gtest.h>

#include "framework/EventCenter.h"
#include "framework/Events.h"
#include "framework/telemetry/PrivacyHelper.h"
#include "platform/engine/Paths.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Reset.h"
#include "tests/support/WorldFixture.h"

using Vantor::PrivacyHelper;

namespace {
class PrivacyHelperTest : public testsupport::WorldFixture {};
}  // namespace

TEST_F(PrivacyHelperTest, OptingOutIsStoredAtOnceAnnouncedAndKeptAcrossRestarts) {
    int posted = 0;
    Vantor::EventCenter::RegisterEvent<Vantor::OnOptOutEvent>([&] { ++posted; });
    EXPECT_FALSE(PrivacyHelper::Instance()->IsOptOut());

    PrivacyHelper::Instance()->SetIsOptOut(true);
    EXPECT_TRUE(PrivacyHelper::Instance()->IsOptOut());
    EXPECT_EQ(engine::Prefs::GetInt(PrivacyHelper::IS_OPT_OUT_KEY), 1);
    EXPECT_EQ(posted, 1);

    // Saved without waiting for the end of the frame: a crash right now keeps it.
    engine::ResetWorld();
    // The reset world is pointed back at the same data folder, so the flag read next can only come
    // from what was already on disk.
    engine::Paths::SetPersistentDataPath(DataDir());
    EXPECT_TRUE(PrivacyHelper::Instance()->IsOptOut());
}

TEST_F(PrivacyHelperTest, OptingBackInStoresZeroAndPostsNothing) {
    int posted = 0;
    Vantor::EventCenter::RegisterEvent<Vantor::OnOptOutEvent>([&] { ++posted; });
    PrivacyHelper::Instance()->SetIsOptOut(false);
    EXPECT_EQ(posted, 0);
    EXPECT_TRUE(engine::Prefs::HasKey(PrivacyHelper::IS_OPT_OUT_KEY));
    // The default of 7 tells a stored zero from a missing key, which would return 7.
    EXPECT_EQ(engine::Prefs::GetInt(PrivacyHelper::IS_OPT_OUT_KEY, 7), 0);
    EXPECT_FALSE(PrivacyHelper::Instance()->IsOptOut());
    // Any non-zero value counts as opted out.
    engine::Prefs::SetInt(PrivacyHelper::IS_OPT_OUT_KEY, 2);
    EXPECT_TRUE(PrivacyHelper::Instance()->IsOptOut());
}
