#pragma once
// A float over time: keyframes joined by linear, constant (step) or smooth segments.
//
// A key's interpolation decides the segment that leaves it: Linear runs straight to the next key,
// Constant holds the key's value until the next key's time, Smooth is a cubic Hermite segment whose
// tangents are chosen from the neighbouring keys (the slope from the previous to the next key; flat at
// the first and last key), so a two-key smooth curve eases in and out. Before the first key and after
// the last the curve holds the end values. Keys are kept sorted by time; a key added at the time of an
// existing key replaces it.
#include <initializer_list>
#include <span>
#include <vector>

namespace engine {

enum class Interpolation {
    Linear,
    Constant,
    Smooth,
};

struct Keyframe {
    float time = 0;
    float value = 0;
    Interpolation interpolation = Interpolation::Linear;
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    AnimationCurve(std::initializer_list<Keyframe> keys);
    explicit AnimationCurve(std::vector<Keyframe> keys);

    // A curve from `from` to `to` over [start, end] with every key of this interpolation.
    static AnimationCurve Line(float start, float from, float end, float to,
                               Interpolation interpolation = Interpolation::Linear);
    static AnimationCurve ConstantValue(float value);

    void AddKey(Keyframe key);
    std::span<const Keyframe> Keys() const { return keys_; }
    bool Empty() const { return keys_.empty(); }
    // Time of the last key (0 for an empty curve).
    float EndTime() const { return keys_.empty() ? 0.f : keys_.back().time; }

    // The value at time t; 0 for an empty curve.
    float Evaluate(float t) const;

private:
    void Sort();
    float Tangent(size_t i) const;
    std::vector<Keyframe> keys_;
};

}  // namespace engine
