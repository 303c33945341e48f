#include "framework/PlatformBridge.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>

#include "framework/PlatformHelper.h"
#include "platform/engine/NativeLibrary.h"
#include "tests/support/WorldFixture.h"

namespace {

class PlatformBridgeTest : public testsupport::WorldFixture {};

TEST_F(PlatformBridgeTest, TheStartupHookInstallsABridgeThatAsksTheNativeLibrary) {
    engine::NativeLibrary::RegisterStandIn("HashGenerator", "generateHash",
                                           [](const char* p, const char* k, char* out, int capacity) {
                                               std::string text = std::string(k) + ":" + p;
                                               std::snprintf(out, capacity, "%s", text.c_str());
                                               return 0;
                                           });
    Vantor::PlatformBridge::BeforeSceneLoad();
    auto* bridge = Vantor::PlatformHelper::Instance()->PlatformBridge();
    ASSERT_NE(bridge, nullptr);
    std::string result = "old";
    bridge->GetHash("a=1&b=2", "key", result);
    EXPECT_EQ(result, "key:a=1&b=2");
}

TEST_F(PlatformBridgeTest, AMissingOrFailingLibraryIsAFailureNotAnEmptyHash) {
    Vantor::PlatformBridge bridge;
    std::string result = "unchanged";
    EXPECT_THROW(bridge.GetHash("p", "k", result), std::runtime_error);
    EXPECT_EQ(result, "unchanged");

    engine::NativeLibrary::RegisterStandIn("HashGenerator", "generateHash",
                                           [](const char*, const char*, char*, int) { return 3; });
    EXPECT_THROW(bridge.GetHash("p", "k", result), std::runtime_error);
    EXPECT_EQ(result, "unchanged");
}

TEST_F(PlatformBridgeTest, AnUnterminatedAnswerIsCutAtTheBuffersEnd) {
    engine::NativeLibrary::RegisterStandIn("HashGenerator", "generateHash", [](const char*, const char*, char* out, int capacity) {
        std::memset(out, 'x', static_cast<size_t>(capacity));  // no terminator
        return 0;
    });
    std::string result;
    Vantor::PlatformBridge().GetHash("p", "k", result);
    EXPECT_EQ(result, std::string(Vantor::PlatformBridge::RESULT_CAPACITY - 1, 'x'));
}

TEST_F(PlatformBridgeTest, OnlyPlainLibraryNamesAreLoaded) {
    for (const char* name : {"", "../HashGenerator", "/tmp/evil", "sub/lib", "NoSuchLibraryAnywhere"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(engine::NativeLibrary::FindTextFunction(name, "generateHash"));
    }
    EXPECT_EQ(engine::NativeLibrary::FileName("HashGenerator"), "libHashGenerator.so");
}

}  // namespace
