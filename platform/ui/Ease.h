#pragma once
// Easing curves for tweens: EaseValue(ease, t) maps progress t in 0..1 to eased progress, 0 at t = 0 and
// 1 at t = 1. The Back curves overshoot (below 0 or above 1) between the ends.
#include <string_view>

namespace ui {

enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InExpo,
    OutExpo,
    InOutExpo,
    InBack,
    OutBack,
    InOutBack,
};

// t outside 0..1 is clamped.
float EaseValue(Ease ease, float t);
std::string_view EaseName(Ease ease);

}  // namespace ui
