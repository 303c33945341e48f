#pragma once
// Flies a diamond picture to the currency counter when a diamond tile is picked.
// TODO(play screen widgets): stand-in; it only counts the flights asked for.
#include "game/foundation/MonoSingleton.h"
#include "platform/engine/Math.h"

namespace Nuvo::Keyrun {

class DiamondEffectController : public MonoSingleton<DiamondEffectController> {
public:
    void PlayEffect(engine::Vec3 /*diamondPos*/) { ++flights; }
    int flights = 0;
};

}  // namespace Nuvo::Keyrun
