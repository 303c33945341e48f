#pragma once
// A sprite wandering between marker points: every 5 to 10 s (at random, counted from one move's start to
// the next) it turns to face a random marker (180 degrees about the vertical axis when the marker lies to
// its right, 0 when to its left) and glides there over 3 s. A wait that ends during a move ends the chain.
// The chain stops while the object is disabled and starts again on enable.
#include <functional>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"

namespace Nuvo::Keyrun {

class GhostMoveControll : public engine::Component {
public:
    static constexpr float MIN_WAIT = 5, MAX_WAIT = 10, MOVE_SECONDS = 3;

    std::vector<engine::Ref<engine::GameObject>> dotMoves;
    bool onMove = false;
    // The turn about the vertical axis: 0 facing left, 180 facing right (drawn mirrored).
    float facingAngle = 0;

    // A number in [min, max) (the wait) or an index below n (the marker); tests replace them.
    static std::function<float(float min, float max)> randomRange;
    static std::function<int(int n)> randomIndex;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void Face(float angle);
    engine::Routine Wander();
    engine::Routine MoveTo(engine::Vec3 target);
};

}  // namespace Nuvo::Keyrun
