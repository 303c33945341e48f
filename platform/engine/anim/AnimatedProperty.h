#pragma once
// What a clip curve changes on its target object. Positions and scales are local; colour channels go
// through every Tintable component of the target; Active is a step curve (on above 0.5).
#include <cstdint>
#include <optional>
#include <string_view>

namespace engine {

enum class AnimatedProperty : uint8_t {
    PositionX,
    PositionY,
    PositionZ,
    ScaleX,
    ScaleY,
    ScaleZ,
    ColorR,
    ColorG,
    ColorB,
    ColorA,
    Active,
};

// "position.x" .. "scale.z", "color.r" .. "color.a", "active".
const char* AnimatedPropertyName(AnimatedProperty property);
// Also takes "alpha" for "color.a".
std::optional<AnimatedProperty> ParseAnimatedProperty(std::string_view name);

}  // namespace engine
