/*
 * Sorts the colour keys once on construction, so that evaluation can find the pair around a time
 * by binary search and blend between them.
 */
#include "platform/engine/anim/Gradient.h"

#include <algorithm>

namespace engine {

Gradient::Gradient(std::initializer_list<GradientKey> keys) : Gradient(std::vector<GradientKey>(keys)) {}

Gradient::Gradient(std::vector<GradientKey> keys) : keys_(std::move(keys)) {
    // Stable, so keys sharing a time keep their given order and form a hard colour step.
    std::stable_sort(keys_.begin(), keys_.end(),
                     [](const GradientKey& a, const GradientKey& b) { return a.time < b.time; });
}

Color Gradient::Evaluate(float t) const {
    if (keys_.empty()) return Color::White();
    if (!(t > keys_.front().time)) return keys_.front().color;
    if (t >= keys_.back().time) return keys_.back().color;
    // Here a.time <= t < b.time, so the divisor below can't be zero.
    auto it = std::upper_bound(keys_.begin(), keys_.end(), t,
                               [](float v, const GradientKey& k) { return v < k.time; });
    const GradientKey& b = *it;
    const GradientKey& a = *(it - 1);
    return Lerp(a.color, b.color, (t - a.time) / (b.time - a.time));
}

}  // namespace engine
