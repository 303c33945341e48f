#pragma once
// Hands a clip event to the animated object: a message to its components and the player's callback.
#include <functional>
#include <set>
#include <string>

#include "platform/engine/anim/AnimationEvent.h"

namespace engine {

class Component;

class EventDelivery {
public:
    // Sends the event's name as a message (when sendMessage) and calls the callback (exceptions logged
    // with the player's name). An event nobody heard is reported once per name through `unheard`.
    static void Deliver(Component& player, const AnimationEvent& event, bool sendMessage,
                        const std::function<void(const AnimationEvent&)>& callback,
                        std::set<std::string>& unheard);
};

}  // namespace engine
