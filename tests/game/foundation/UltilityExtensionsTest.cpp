/*
 * Checks that Print writes an Info line, even with a null first argument, until the game manager's
 * debug switch is off.
 */
#include <gtest/gtest.h>

#include "game/foundation/UltilityExtensions.h"
#include "game/player/GameManager.h"
#include "tests/support/WorldFixture.h"

namespace {

class UltilityExtensionsTest : public testsupport::WorldFixture {};

TEST_F(UltilityExtensionsTest, PrintFollowsTheDataStoresDebugSwitch) {
    UltilityExtensions::Print(nullptr, "Download error: timeout");
    EXPECT_TRUE(LogLines().Contains("Download error: timeout", engine::LogLevel::Info));

    // The switch is read when Print is called, so turning it off works at once.
    Nuvo::Keyrun::GameManager::Instance()->printDebug = false;
    UltilityExtensions::Print(nullptr, "quiet");
    EXPECT_FALSE(LogLines().Contains("quiet"));
}

}  // namespace
