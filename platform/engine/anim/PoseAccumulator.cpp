/*
 * Mixes the clips playing on an object into one pose. AddClip samples a clip's curves and adds
 * them, weighted, to one entry per target and property; Apply then writes the entries to the
 * objects and empties the list. All clips of a frame must be added before Apply, since it blends
 * their combined sum with the object's current values.
 */
#include "platform/engine/anim/PoseAccumulator.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Tintable.h"

namespace engine {

void PoseAccumulator::AddClip(GameObject& root, const AnimationClip& clip, float t, float weight,
                              std::vector<Ref<GameObject>>& bindings) {
    // Written this way so that a NaN weight is rejected as well.
    if (!(weight > 0)) return;
    const auto paths = clip.Paths();
    // The caller keeps the bindings between calls and must use one list per clip, because only a
    // change in the number of paths resets it. Lost, dying or unfound targets are looked up again
    // on each call.
    if (bindings.size() != paths.size()) bindings.assign(paths.size(), {});
    for (size_t i = 0; i < paths.size(); ++i) {
        GameObject* bound = bindings[i].Get();
        if (!bound || bound->IsPendingDestroy()) {
            bound = paths[i].empty() ? &root : root.FindChild(paths[i]);
            bindings[i] = bound;
        }
    }
    for (const auto& c : clip.Curves()) {
        GameObject* target = bindings[size_t(c.pathIndex)].Get();
        if (!target) continue;  // the path names nothing (yet)
        Add(target, c.property, c.curve.Evaluate(t), weight);
    }
}

void PoseAccumulator::Add(GameObject* target, AnimatedProperty property, float value, float weight) {
    for (auto& e : entries_) {
        if (e.target == target && e.property == property) {
            e.sum += value * weight;
            e.weight += weight;
            // The value with the largest weight is kept beside the sum for properties that can't
            // be averaged; on a tie the first added wins.
            if (weight > e.bestWeight) {
                e.best = value;
                e.bestWeight = weight;
            }
            return;
        }
    }
    entries_.push_back({target, property, value * weight, weight, value, weight});
}

namespace {
float Blend(float current, float sum, float weight) {
    // The sum is already weighted. Below a total of 1 the current value fills the rest: 10 blended
    // with 20 at 0.25 gives 7.5 + 5 = 12.5. From 1 up the sum is normalised, so 2 and 4 at weight
    // 1 each give 3.
    return weight >= 1 ? sum / weight : current * (1 - weight) + sum;
}
}  // namespace

void PoseAccumulator::Apply() {
    using P = AnimatedProperty;
    done_.assign(entries_.size(), false);
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (done_[i]) continue;
        GameObject* target = entries_[i].target;
        Vec3 pos = target->LocalPosition(), scale = target->LocalScale();
        bool posChanged = false, scaleChanged = false, colorChanged = false;
        float color[4] = {0, 0, 0, 0};
        float colorWeight[4] = {0, 0, 0, 0};
        bool colorUsed[4] = {false, false, false, false};
        // Gathers the target's remaining entries, so its position and scale are each set at most
        // once and axes without a curve keep their values.
        for (size_t j = i; j < entries_.size(); ++j) {
            const Entry& e = entries_[j];
            if (done_[j] || e.target != target) continue;
            done_[j] = true;
            switch (e.property) {
                case P::PositionX:
                    pos.x = Blend(pos.x, e.sum, e.weight), posChanged = true;
                    break;
                case P::PositionY:
                    pos.y = Blend(pos.y, e.sum, e.weight), posChanged = true;
                    break;
                case P::PositionZ:
                    pos.z = Blend(pos.z, e.sum, e.weight), posChanged = true;
                    break;
                case P::ScaleX:
                    scale.x = Blend(scale.x, e.sum, e.weight), scaleChanged = true;
                    break;
                case P::ScaleY:
                    scale.y = Blend(scale.y, e.sum, e.weight), scaleChanged = true;
                    break;
                case P::ScaleZ:
                    scale.z = Blend(scale.z, e.sum, e.weight), scaleChanged = true;
                    break;
                case P::ColorR:
                case P::ColorG:
                case P::ColorB:
                case P::ColorA: {
                    // Relies on the four colour properties being consecutive in the enum, in r, g,
                    // b, a order.
                    const int ch = int(e.property) - int(P::ColorR);
                    color[ch] = e.sum;
                    colorWeight[ch] = e.weight;
                    colorUsed[ch] = colorChanged = true;
                    break;
                }
                case P::Active:
                    // A flag can't be half on, so the heaviest clip decides: on at 0.3 against off
                    // at 0.7 gives off.
                    actives_.push_back({target, e.best > 0.5f});
                    break;
            }
        }
        if (posChanged) target->SetLocalPosition(pos);
        if (scaleChanged) target->SetLocalScale(scale);
        if (colorChanged) {
            for (const auto& component : target->Components()) {
                if (component->IsPendingDestroy()) continue;
                auto* tint = dynamic_cast<Tintable*>(component.get());
                if (!tint) continue;
                // Colour is blended per component because each may start from a different tint.
                Color c = tint->GetColor();
                float* channels[4] = {&c.r, &c.g, &c.b, &c.a};
                for (int ch = 0; ch < 4; ++ch)
                    if (colorUsed[ch]) *channels[ch] = Blend(*channels[ch], color[ch], colorWeight[ch]);
                tint->SetColor(c);
            }
        }
    }
    // Cleared before any SetActive, so that samples added by hooks start from an empty list.
    entries_.clear();
    if (actives_.empty()) return;
    // Active flags last, so an object switched on already has its pose. Their hooks may sample this
    // accumulator again, so the list is taken out first.
    std::vector<ActiveWrite> actives;
    actives.swap(actives_);
    for (const auto& a : actives)
        if (a.target->ActiveSelf() != a.active && !a.target->IsPendingDestroy())
            a.target->SetActive(a.active);
    actives.clear();
    // If a hook queued new flags, its list stays in place and this storage is let go.
    if (actives_.empty()) actives_.swap(actives);  // keep the storage
}

}  // namespace engine
