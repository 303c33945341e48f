#pragma once
// A colour over a 0..1 range (a particle's life): colour keys blended linearly, holding the end colours
// outside the keys. An empty gradient is white.
#include <initializer_list>
#include <span>
#include <vector>

#include "platform/engine/Math.h"

namespace engine {

struct GradientKey {
    float time = 0;  // 0..1
    Color color;
};

class Gradient {
public:
    Gradient() = default;
    Gradient(std::initializer_list<GradientKey> keys);
    explicit Gradient(std::vector<GradientKey> keys);
    static Gradient Between(Color from, Color to) { return Gradient({{0, from}, {1, to}}); }

    std::span<const GradientKey> Keys() const { return keys_; }
    bool Empty() const { return keys_.empty(); }
    Color Evaluate(float t) const;

private:
    std::vector<GradientKey> keys_;
};

}  // namespace engine
