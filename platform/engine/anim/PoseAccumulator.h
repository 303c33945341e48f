#pragma once
// Gathers the values that the clips sampled in one step give each target channel, with their weights,
// and writes them to the objects. With a total weight below 1 (a cross-fade from a pose no clip holds)
// a channel blends with the value the object has; active flags take the value of the heaviest clip.
//
// Targets are found by path under the animated object and cached per player as Ref handles, so a
// destroyed or renamed child is looked up again.
#include <vector>

#include "platform/engine/Ref.h"
#include "platform/engine/anim/AnimationClip.h"

namespace engine {

class GameObject;

class PoseAccumulator {
public:
    // Samples `clip` at local time t over root's targets; `bindings` is the caller's cache for this clip.
    void AddClip(GameObject& root, const AnimationClip& clip, float t, float weight,
                 std::vector<Ref<GameObject>>& bindings);
    // Writes every gathered channel, then forgets them.
    void Apply();
    bool Empty() const { return entries_.empty(); }

private:
    struct Entry {
        GameObject* target;
        AnimatedProperty property;
        float sum;
        float weight;
        float best;  // value of the heaviest contribution (active flags)
        float bestWeight;
    };
    void Add(GameObject* target, AnimatedProperty property, float value, float weight);
    struct ActiveWrite {
        GameObject* target;
        bool active;
    };
    std::vector<Entry> entries_;
    std::vector<bool> done_;
    std::vector<ActiveWrite> actives_;
};

}  // namespace engine
