#pragma once
// Steps every enabled Animation, Animator and ParticleEmitter once per frame in FramePhase::PreRender
// (after LateUpdate, before drawing): clip players first, then emitters, so an emitter moved by a clip
// emits from where the clip put it. Within a stage, in the order they were enabled.
//
// Components join in OnEnable and leave in OnDisable (and in their destructor); a component enabled
// during the step is stepped from the next frame on. engine::ResetWorld empties the lists. Main thread
// only.
#include <cstddef>

namespace engine {

class AnimationClient {
public:
    virtual ~AnimationClient() = default;
    // One frame: dt is the scaled frame time, unscaledDt the real one; each client picks what it uses.
    virtual void StepAnimation(float dt, float unscaledDt) = 0;
};

class AnimationSystem {
public:
    enum class Stage { Players = 0, Emitters = 1 };

    static void Add(AnimationClient& client, Stage stage);
    static void Remove(AnimationClient& client);
    static size_t Count(Stage stage);
    // The frame's step (the PreRender hook calls it).
    static void StepAll(float dt, float unscaledDt);
};

}  // namespace engine
