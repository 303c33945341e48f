#pragma once
// Pool of touch glows for held long tiles: one per tile, taken at the press, given back at the release.
#include <deque>
#include <map>

#include "game/play/TouchCover.h"
#include "platform/engine/Camera.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"

class NoteTouchEffect;

class NoteTouchEffectManagement {
public:
    NoteTouchEffectManagement(engine::Camera* camera, NoteTouchEffect* baseEffect);

    // Shows a glow at the touch's world point for the tile (the tile's own glow moves when it has one).
    void OnTouchDown(const engine::GameObject* tile, const Nuvo::Keyrun::TouchCover& touch);
    void OnTouchUp(const engine::GameObject* tile);
    // Releases the glows in use and moves the idle ones out of view, left of the camera.
    void OnGameReset();

    NoteTouchEffect* EffectOf(const engine::GameObject* tile) const;
    std::size_t IdleCount() const { return queEffect.size(); }
    std::size_t InUseCount() const { return dicEffect.size(); }

    engine::Ref<engine::Camera> noteCamera;
    NoteTouchEffect* baseEffectScript = nullptr;
    std::deque<NoteTouchEffect*> queEffect;
    std::map<const engine::GameObject*, NoteTouchEffect*> dicEffect;
};
