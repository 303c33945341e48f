/*
 * Computes easing curves from a few "in" shapes that start slowly. EaseValue clamps the ends, then
 * picks a shape and uses it directly, mirrored as 1 - f(1 - t) for the "out" form, or through
 * InOut for both halves. EaseName gives the matching text for a curve.
 */
#include "platform/ui/Ease.h"

#include <cmath>

namespace ui {
namespace {

constexpr float PI = 3.14159265358979f;
constexpr float BACK = 1.70158f;  // overshoot of the Back curves (about 10 %)
// InOut halves the height of its curve and the overshoot with it. The larger constant, about
// 2.595, dips to about -0.2 and brings the halved result back to roughly 10 %.
constexpr float BACK_IN_OUT = BACK * 1.525f;

float InOut(float t, float (*in)(float)) {
    return t < 0.5f ? in(t * 2) / 2 : 1 - in((1 - t) * 2) / 2;
}

float InSine(float t) {
    return 1 - std::cos(t * PI / 2);
}
float InQuad(float t) {
    return t * t;
}
float InCubic(float t) {
    return t * t * t;
}
float InQuart(float t) {
    return t * t * t * t;
}
float InExpo(float t) {
    // The power alone would give 2^-10, about 0.001, at t = 0 instead of 0.
    return t <= 0 ? 0 : std::pow(2.f, 10 * (t - 1));
}
// Negative until t reaches BACK / (BACK + 1), about 0.63, which is the pull back before the move.
float InBack(float t) {
    return t * t * ((BACK + 1) * t - BACK);
}
float InBackWide(float t) {
    return t * t * ((BACK_IN_OUT + 1) * t - BACK_IN_OUT);
}

}  // namespace

// Handling the ends first makes them exactly 0 and 1, free of rounding in the curves.
float EaseValue(Ease ease, float t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return InSine(t);
        case Ease::OutSine:
            // Equal to 1 - InSine(1 - t), written directly.
            return std::sin(t * PI / 2);
        case Ease::InOutSine:
            return (1 - std::cos(PI * t)) / 2;
        case Ease::InQuad:
            return InQuad(t);
        case Ease::OutQuad:
            return 1 - InQuad(1 - t);
        case Ease::InOutQuad:
            return InOut(t, InQuad);
        case Ease::InCubic:
            return InCubic(t);
        case Ease::OutCubic:
            return 1 - InCubic(1 - t);
        case Ease::InOutCubic:
            return InOut(t, InCubic);
        case Ease::InQuart:
            return InQuart(t);
        case Ease::OutQuart:
            return 1 - InQuart(1 - t);
        case Ease::InOutQuart:
            return InOut(t, InQuart);
        case Ease::InExpo:
            return InExpo(t);
        case Ease::OutExpo:
            return 1 - InExpo(1 - t);
        case Ease::InOutExpo:
            return InOut(t, InExpo);
        case Ease::InBack:
            return InBack(t);
        case Ease::OutBack:
            // The mirrored dip becomes an overshoot above 1 near the end.
            return 1 - InBack(1 - t);
        case Ease::InOutBack:
            return InOut(t, InBackWide);
    }
    // Reached just for a value that is not one of the enumerators.
    return t;
}

// The views point at string literals, so they stay valid. A new curve needs a case here and in
// EaseValue.
std::string_view EaseName(Ease ease) {
    switch (ease) {
        case Ease::Linear:
            return "Linear";
        case Ease::InSine:
            return "InSine";
        case Ease::OutSine:
            return "OutSine";
        case Ease::InOutSine:
            return "InOutSine";
        case Ease::InQuad:
            return "InQuad";
        case Ease::OutQuad:
            return "OutQuad";
        case Ease::InOutQuad:
            return "InOutQuad";
        case Ease::InCubic:
            return "InCubic";
        case Ease::OutCubic:
            return "OutCubic";
        case Ease::InOutCubic:
            return "InOutCubic";
        case Ease::InQuart:
            return "InQuart";
        case Ease::OutQuart:
            return "OutQuart";
        case Ease::InOutQuart:
            return "InOutQuart";
        case Ease::InExpo:
            return "InExpo";
        case Ease::OutExpo:
            return "OutExpo";
        case Ease::InOutExpo:
            return "InOutExpo";
        case Ease::InBack:
            return "InBack";
        case Ease::OutBack:
            return "OutBack";
        case Ease::InOutBack:
            return "InOutBack";
    }
    return "?";
}

}  // namespace ui
