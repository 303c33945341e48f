#pragma once
// Flies a diamond picture to the currency counter when a diamond tile is picked.
//
//   auto& effect = DiamondEffectController::Create(hud, counterIcon, &counterAnimation);
//   DiamondEffectController::Instance()->PlayEffect(tilePosition);
//
// PlayEffect takes the first inactive picture of listDiamondIMG (none free: nothing happens), shows it,
// plays anmTop (its clip anmTopClip, or its default clip), and moves the picture from where it rests
// to tagetTranform over 0.8 s; at the end the picture is hidden and put back at local (1, 1, 1). The
// given position does not move the picture. Inside a canvas the flight aims at the target's place on
// the canvas (its pivot); elsewhere at its world position. A target gone in flight leaves the picture
// flying to where the target was. Main thread only.
#include <string>
#include <vector>

#include "game/foundation/MonoSingleton.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/engine/anim/Animation.h"
#include "platform/ui/Tween.h"
#include "platform/ui/Widget.h"

namespace Nuvo::Keyrun {

class DiamondEffectController : public MonoSingleton<DiamondEffectController> {
public:
    static constexpr float FLIGHT_SECONDS = 0.8f;
    // Where a picture rests between flights (local position).
    static constexpr engine::Vec3 REST_POSITION{1, 1, 1};

    std::vector<engine::Ref<engine::GameObject>> listDiamondIMG;
    engine::Ref<engine::GameObject> tagetTranform;
    engine::Ref<engine::Animation> anmTop;
    std::string anmTopClip;

    // A group under `parent` holding `pictures` hidden gem pictures of `pictureSize` at rest, flying to
    // `target`; anmTop plays `anmTop` (may be null).
    static DiamondEffectController& Create(ui::Widget& parent, engine::GameObject& target,
                                           engine::Animation* anmTop = nullptr, int pictures = 4,
                                           float pictureSize = 84);

    void PlayEffect(engine::Vec3 diamondPos);

    // Pictures in flight now.
    int FlightsRunning() const;

protected:
    void OnDestroy() override;

private:
    std::vector<ui::Tween> flights_;
};

}  // namespace Nuvo::Keyrun
