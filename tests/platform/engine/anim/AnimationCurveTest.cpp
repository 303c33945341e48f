/*
 * Checks the value types under the clips: curves that interpolate keyed numbers and gradients that
 * do the same for colours. Each test builds one from keys and evaluates it at chosen times,
 * including outside the key range, with no engine world needed.
 */
#include <gtest/gtest.h>

#include "platform/engine/anim/AnimationCurve.h"
#include "platform/engine/anim/Gradient.h"

namespace {

using engine::AnimationCurve;
using engine::Interpolation;
using engine::Keyframe;

constexpr auto L = Interpolation::Linear;
constexpr auto C = Interpolation::Constant;
constexpr auto S = Interpolation::Smooth;

TEST(AnimationCurveTest, EvaluatesEachInterpolation) {
    struct Case {
        const char* what;
        std::vector<Keyframe> keys;
        float t;
        float expected;
    };
    // Progress s runs from 0 to 1 within a segment. Time 1.5 between keys 1 and 3 gives s = 0.25,
    // so 10 + 20 * 0.25 = 15. The smooth quarter is 3 * 0.0625 - 2 * 0.015625 = 0.15625, times 10.
    const Case cases[] = {
        {"linear midpoint", {{0, 0, L}, {1, 10, L}}, 0.5f, 5},
        {"linear quarter of a later segment", {{0, 0, L}, {1, 10, L}, {3, 30, L}}, 1.5f, 15},
        {"before the first key holds it", {{1, 4, L}, {2, 8, L}}, 0, 4},
        {"after the last key holds it", {{1, 4, L}, {2, 8, L}}, 5, 8},
        {"at a key exactly", {{0, 0, L}, {1, 10, L}, {2, 0, L}}, 1, 10},
        {"constant holds until the next key", {{0, 0, C}, {1, 10, L}}, 0.999f, 0},
        {"constant reaches the next key at its time", {{0, 0, C}, {1, 10, L}}, 1, 10},
        {"interpolation belongs to the leaving key", {{0, 0, L}, {1, 10, C}, {2, 20, L}}, 1.5f, 10},
        // Two smooth keys have flat ends: smoothstep, 3s^2 - 2s^3.
        {"smooth two keys at a quarter", {{0, 0, S}, {1, 10, S}}, 0.25f, 1.5625f},
        {"smooth two keys in the middle", {{0, 0, S}, {1, 10, S}}, 0.5f, 5},
        // Middle tangent (30 - 0) / 2 = 15: 10 * 0.5 + 15 * (-0.125) = 3.125.
        {"smooth uses the neighbours' slope", {{0, 0, S}, {1, 10, S}, {2, 30, S}}, 0.5f, 3.125f},
        {"keys given out of order are sorted", {{1, 10, L}, {0, 0, L}}, 0.25f, 2.5f},
        {"a later key at the same time replaces", {{0, 0, L}, {1, 10, L}, {1, 20, L}}, 0.5f, 10},
        {"one key is a constant", {{0.3f, 7, L}}, 100, 7},
        {"no keys is zero", {}, 1, 0},
    };
    for (const auto& c : cases) {
        AnimationCurve curve(c.keys);
        EXPECT_NEAR(curve.Evaluate(c.t), c.expected, 1e-5f) << c.what;
    }
}

TEST(AnimationCurveTest, AddKeyKeepsOrderAndReplacesSameTime) {
    AnimationCurve curve{{0, 0}, {2, 20}};
    curve.AddKey({1, 100});
    // A key at time 2 exists, so its value changes from 20 to 40 and the count stays at three.
    curve.AddKey({2, 40});
    ASSERT_EQ(curve.Keys().size(), 3u);
    EXPECT_FLOAT_EQ(curve.Evaluate(1), 100);
    // Halfway between 100 and 40, so the replaced value is the one in use.
    EXPECT_FLOAT_EQ(curve.Evaluate(1.5f), 70);
    EXPECT_FLOAT_EQ(curve.EndTime(), 2);
}

TEST(GradientTest, BlendsBetweenKeysAndHoldsEnds) {
    engine::Gradient g{{0.5f, engine::Color(1, 0, 0, 1)}, {1, engine::Color(0, 0, 1, 0)}};
    EXPECT_EQ(g.Evaluate(0), engine::Color(1, 0, 0, 1));
    // The keys are at 0.5 and 1, so 0.75 is the middle, and alpha blends like the other channels.
    const auto mid = g.Evaluate(0.75f);
    EXPECT_FLOAT_EQ(mid.r, 0.5f);
    EXPECT_FLOAT_EQ(mid.b, 0.5f);
    EXPECT_FLOAT_EQ(mid.a, 0.5f);
    // A gradient without keys gives white, whereas a curve without keys gives zero.
    EXPECT_EQ(engine::Gradient().Evaluate(0.3f), engine::Color::White());
}

}  // namespace
