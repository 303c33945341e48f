/*
 * Checks that Helpers passes values on to callbacks of several kinds and quietly skips the absent
 * ones.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "framework/Delegate.h"
#include "game/foundation/Helpers.h"

namespace {

TEST(HelpersTest, PresentCallbacksGetTheirValuesAndAbsentOnesAreSkipped) {
    std::string got;
    Helpers::Callback(std::function<void()>([&] { got += "called;"; }));
    Helpers::CallbackWithValue(
        std::function<void(int, std::string, float, bool)>([&](int a, std::string b, float c, bool d) {
            got += std::to_string(a) + b + std::to_string(c > 0.4f) + (d ? "T" : "F");
        }),
        1, std::string("x"), 0.5f, true);
    EXPECT_EQ(got, "called;1x1T");

    // Calling an empty std::function throws and calling a null pointer is undefined, so reaching
    // the end of the test is the check here.
    Helpers::Callback(std::function<void()>());
    Helpers::CallbackWithValue(std::function<void(int)>(), 1);
    Helpers::CallbackWithValue(Vantor::Delegate<void(float)>(), 0.5f);
    void (*none)(int, int) = nullptr;
    Helpers::CallbackWithValue(none, 1, 2);
}

}  // namespace
