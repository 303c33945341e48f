/*
 * Builds the player class with one activity and one content resolver, linked through the
 * activity's method.
 */
#include "platform/android/desktop/PlayerStandIn.h"

#include <stdexcept>

#include "platform/android/Player.h"

namespace android {

PlayerStandIn::PlayerStandIn()
    : StandInClass(Player::CLASS_NAME),
      activity_(std::make_shared<JavaInstance>(ACTIVITY_CLASS)),
      resolver_(std::make_shared<JavaInstance>(CONTENT_RESOLVER_CLASS)) {
    // The lambda holds its own shared pointer to the resolver, so the activity can answer without
    // referring to this object.
    activity_->AddMethod("getContentResolver", [resolver = resolver_](const JavaArgs& args) -> JavaValue {
        if (!args.empty()) throw std::invalid_argument("getContentResolver takes no arguments");
        return resolver;
    });
    AddStaticField(Player::CURRENT_ACTIVITY, activity_);
}

}  // namespace android
