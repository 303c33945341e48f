#pragma once
// How a draw combines with what is already on the target.
namespace engine {

enum class BlendMode {
    Alpha,     // source over: dst = src * a + dst * (1 - a)
    Additive,  // glows: dst = src * a + dst
};

}  // namespace engine
