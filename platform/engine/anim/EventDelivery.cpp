/*
 * Offers one event to two receivers, first the object's components through a message and then the
 * player's callback, and logs a warning if neither took it.
 */
#include "platform/engine/anim/EventDelivery.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"

namespace engine {

void EventDelivery::Deliver(Component& player, const AnimationEvent& event, bool sendMessage,
                            const std::function<void(const AnimationEvent&)>& callback,
                            std::set<std::string>& unheard) {
    bool heard = false;
    if (sendMessage) heard = player.GetGameObject().SendMessage(event.name, event.ArgumentText());
    if (callback) {
        auto copy = callback;  // the callback may replace itself
        World::Get().Guard(player, "AnimationEvent", [&] { copy(event); });
        heard = true;
    }
    // The insert runs only for an unheard event, and its result is true just the first time, so a
    // looping clip doesn't repeat the warning.
    if (!heard && unheard.insert(event.name).second) {
        Log::Warning(player.TypeName() + " on '" + player.GetGameObject().Name() +
                     "': no receiver for event '" + event.name + "'");
    }
}

}  // namespace engine
