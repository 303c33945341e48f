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
    // The key goes in front although it is the second argument, so swapped arguments would show in
    // the result.
    engine::NativeLibrary::RegisterStandIn("HashGenerator", "generateHash", [](const char* p, const char* k, char* out) {
        std::string text = std::string(k) + ":" + p;
        // The extra byte copies the terminator, which lets the answer end at its own length.
        std::memcpy(out, text.c_str(), text.size() + 1);
    });
    Vantor::PlatformBridge::BeforeSceneLoad();
    auto* bridge = Vantor::PlatformHelper::Instance()->PlatformBridge();
    ASSERT_NE(bridge, nullptr);
    // Old text shows that the answer replaces the string and is not appended.
    std::string result = "old";
    bridge->GetHash("a=1&b=2", "key", result);
    EXPECT_EQ(result, "key:a=1&b=2");
}

TEST_F(PlatformBridgeTest, AMissingLibraryIsAFailureNotAnEmptyHash) {
    Vantor::PlatformBridge bridge;
    // A filled string can tell an untouched result from one cleared before the throw.
    std::string result = "unchanged";
    EXPECT_THROW(bridge.GetHash("p", "k", result), std::runtime_error);
    EXPECT_EQ(result, "unchanged");
}

TEST_F(PlatformBridgeTest, AnUnterminatedAnswerIsCutAtTheBuffersEnd) {
    engine::NativeLibrary::RegisterStandIn("HashGenerator", "generateHash", [](const char*, const char*, char* out) {
        std::memset(out, 'x', Vantor::PlatformBridge::RESULT_CAPACITY);  // no terminator
    });
    std::string result;
    Vantor::PlatformBridge().GetHash("p", "k", result);
    EXPECT_EQ(result, std::string(Vantor::PlatformBridge::RESULT_CAPACITY - 1, 'x'));
}

// A library built with the native side's own signature (three arguments, nothing returned).
TEST_F(PlatformBridgeTest, ALibraryOfTheNativeFormIsLoadedAndAnswers) {
    engine::NativeLibrary::SetSearchFolder(KEYRUN_TEST_NATIVE_DIR);
    Vantor::PlatformBridge bridge;
    struct Case {
        const char* parameters;
        const char* key;
    };
    for (auto [parameters, key] : {Case{"a=1&b=2", "secret"}, Case{"", ""}, Case{"udid=42", "k"}}) {
        SCOPED_TRACE(parameters);
        std::string result;
        bridge.GetHash(parameters, key, result);
        const std::string prefix = std::string(key) + "|" + parameters + "|";
        // For "udid=42" and "k" the prefix "k|udid=42|" has 10 characters, so the answer has 74.
        ASSERT_EQ(result.size(), prefix.size() + 64);
        EXPECT_EQ(result.substr(0, prefix.size()), prefix);
    }
    // The same texts give the same hash.
    std::string a, b;
    bridge.GetHash("x=1", "k", a);
    bridge.GetHash("x=1", "k", b);
    EXPECT_EQ(a, b);
    // A long answer without an end of its own ends where the zeroed buffer does.
    std::string runaway;
    bridge.GetHash("unterminated", "k", runaway);
    EXPECT_EQ(runaway, std::string(60000, 'x'));
}

TEST_F(PlatformBridgeTest, OnlyPlainLibraryNamesAreLoaded) {
    // An empty name, three paths and a plain name without a library all give an empty function,
    // not an exception.
    for (const char* name : {"", "../HashGenerator", "/tmp/evil", "sub/lib", "NoSuchLibraryAnywhere"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(engine::NativeLibrary::FindTextFunction(name, "generateHash"));
    }
    EXPECT_EQ(engine::NativeLibrary::FileName("HashGenerator"), "libHashGenerator.so");
}

}  // namespace
