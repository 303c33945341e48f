/*
 * Moves a sprite between markers with two coroutines that share onMove. Wander waits, picks a
 * marker, turns the sprite and launches MoveTo, which glides it there frame by frame. Both random
 * sources are replaceable statics that an engine reset puts back to their defaults.
 */
#include "game/screens/GhostMoveControll.h"

#include <cmath>
#include <random>

#include "platform/engine/Math.h"
#include "platform/engine/Reset.h"
#include "platform/engine/Time.h"

namespace Nuvo::Keyrun {

namespace {

std::mt19937& Engine() {
    static std::mt19937 engine{std::random_device{}()};
    return engine;
}

float DefaultRange(float min, float max) { return std::uniform_real_distribution<float>(min, max)(Engine()); }
// The distribution includes both ends, hence n - 1: for n = 3 the result is 0, 1 or 2.
int DefaultIndex(int n) { return n <= 0 ? 0 : std::uniform_int_distribution<int>(0, n - 1)(Engine()); }

}  // namespace

std::function<float(float, float)> GhostMoveControll::randomRange = DefaultRange;
std::function<int(int)> GhostMoveControll::randomIndex = DefaultIndex;

static const bool ghostResetRegistered = [] {
    engine::RegisterReset([] {
        GhostMoveControll::randomRange = DefaultRange;
        GhostMoveControll::randomIndex = DefaultIndex;
    });
    return true;
}();

void GhostMoveControll::OnEnable() {
    onMove = false;
    StartCoroutine(Wander());
}

// A glide cut off by disabling never reaches its last line, so the flag is cleared here.
void GhostMoveControll::OnDisable() { onMove = false; }

void GhostMoveControll::Face(float angle) {
    // A half turn about the vertical axis mirrors a flat sprite: its x scale turns negative.
    facingAngle = angle;
    engine::Vec3 scale = GetGameObject().LocalScale();
    // Taking the absolute value first keeps repeated calls from flipping the sprite back.
    scale.x = angle == 180 ? -std::abs(scale.x) : std::abs(scale.x);
    GetGameObject().SetLocalScale(scale);
}

engine::Routine GhostMoveControll::Wander() {
    for (;;) {
        co_await engine::Seconds{randomRange(MIN_WAIT, MAX_WAIT)};
        if (onMove || dotMoves.empty()) co_return;
        engine::GameObject* marker = dotMoves[static_cast<size_t>(randomIndex(static_cast<int>(dotMoves.size())))].Get();
        // A marker that is gone costs one wait; the chain goes on with a new pick.
        if (!marker) continue;
        const engine::Vec3 from = GetGameObject().LocalPosition();
        const engine::Vec3 target = marker->LocalPosition();
        if (target.x > from.x)
            Face(180);
        else if (target.x < from.x)
            Face(0);
        // The move runs as its own routine, so the next wait starts with it.
        StartCoroutine(MoveTo(target));
    }
}

engine::Routine GhostMoveControll::MoveTo(engine::Vec3 target) {
    onMove = true;
    const engine::Vec3 from = GetGameObject().LocalPosition();
    float elapsed = 0;
    while (elapsed < MOVE_SECONDS) {
        co_await engine::NextFrame{};
        elapsed += engine::Time::DeltaTime();
        // The cap makes the last frame land exactly on the target: 3.02 s elapsed gives 1, not
        // 1.007.
        GetGameObject().SetLocalPosition(engine::Lerp(from, target, std::min(1.0f, elapsed / MOVE_SECONDS)));
    }
    onMove = false;
}

}  // namespace Nuvo::Keyrun
