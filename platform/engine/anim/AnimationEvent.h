#pragma once
// A named call at a time of a clip. When the playing clip passes the time, the name is sent as a message
// (GameObject::SendMessage) to the animated object's components with the argument as text, and the
// player's event callback, if any, gets the whole event.
#include <string>

namespace engine {

struct AnimationEvent {
    enum class Argument { None, Text, Int, Float };

    float time = 0;
    std::string name;
    Argument argument = Argument::None;
    std::string text;
    int intValue = 0;
    float floatValue = 0;

    // The argument as message text: the text, the integer in decimal, the float in its shortest
    // round-trip form, or "" without an argument.
    std::string ArgumentText() const;
};

}  // namespace engine
