/*
 * Evaluates a float curve by binary search over keys_, which must stay in strictly increasing time
 * order. The constructors set up that order through Sort and AddKey preserves it. Evaluate and
 * Tangent depend on it without checking: it gives every segment a positive length to divide by.
 * Evaluate picks the segment around the time, then blends by the earlier key's interpolation,
 * asking Tangent for slopes only on Smooth segments.
 */
#include "platform/engine/anim/AnimationCurve.h"

#include <algorithm>

namespace engine {

AnimationCurve::AnimationCurve(std::initializer_list<Keyframe> keys) : keys_(keys) {
    Sort();
}

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : keys_(std::move(keys)) {
    Sort();
}

AnimationCurve AnimationCurve::Line(float start, float from, float end, float to,
                                    Interpolation interpolation) {
    return AnimationCurve({{start, from, interpolation}, {end, to, interpolation}});
}

AnimationCurve AnimationCurve::ConstantValue(float value) {
    return AnimationCurve({{0, value}});
}

void AnimationCurve::Sort() {
    // Stable, so that among keys of equal time the last one given wins below.
    std::stable_sort(keys_.begin(), keys_.end(),
                     [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
    std::vector<Keyframe> unique;
    unique.reserve(keys_.size());
    for (const auto& k : keys_) {
        if (!unique.empty() && unique.back().time == k.time)
            unique.back() = k;
        else
            unique.push_back(k);
    }
    keys_ = std::move(unique);
}

void AnimationCurve::AddKey(Keyframe key) {
    auto it = std::lower_bound(keys_.begin(), keys_.end(), key.time,
                               [](const Keyframe& k, float t) { return k.time < t; });
    // lower_bound finds the first key not earlier than the new one, so a key of equal time can
    // only be here, and inserting at this place keeps the order.
    if (it != keys_.end() && it->time == key.time)
        *it = key;
    else
        keys_.insert(it, key);
}

// Slope in value per unit of time, taken across both neighbours and ignoring the key's own value.
// With keys (0, 0), (1, 5), (4, 8) the middle one gets (8 - 0) / 4 = 2.
float AnimationCurve::Tangent(size_t i) const {
    if (i == 0 || i + 1 >= keys_.size()) return 0;  // flat ends
    const Keyframe& a = keys_[i - 1];
    const Keyframe& b = keys_[i + 1];
    const float dt = b.time - a.time;
    return dt > 0 ? (b.value - a.value) / dt : 0;
}

float AnimationCurve::Evaluate(float t) const {
    if (keys_.empty()) return 0;
    if (!(t > keys_.front().time)) return keys_.front().value;  // also NaN
    if (t >= keys_.back().time) return keys_.back().value;
    // First key later than t; the segment is [i - 1, i].
    auto it = std::upper_bound(keys_.begin(), keys_.end(), t,
                               [](float v, const Keyframe& k) { return v < k.time; });
    // The two end checks leave t strictly inside the curve, so i lies between 1 and size - 1 and
    // both keys exist.
    const size_t i = size_t(it - keys_.begin());
    const Keyframe& a = keys_[i - 1];
    const Keyframe& b = keys_[i];
    const float dt = b.time - a.time;
    const float s = (t - a.time) / dt;
    switch (a.interpolation) {
        case Interpolation::Constant:
            return a.value;
        case Interpolation::Linear:
            return a.value + (b.value - a.value) * s;
        case Interpolation::Smooth: {
            // The Hermite weights run over s from 0 to 1, so slopes per unit of time are scaled by
            // the segment length. A two-key curve from 0 to 10 over 2 seconds has flat tangents:
            // at t = 0.5, s is 0.25 and the result is 0.15625 * 10 = 1.5625.
            const float m0 = Tangent(i - 1) * dt;
            const float m1 = Tangent(i) * dt;
            const float s2 = s * s, s3 = s2 * s;
            return (2 * s3 - 3 * s2 + 1) * a.value + (s3 - 2 * s2 + s) * m0 + (-2 * s3 + 3 * s2) * b.value +
                   (s3 - s2) * m1;
        }
    }
    return a.value;
}

}  // namespace engine
