/*
 * Implements the object tree: parent links, the active state that flows down them, world positions
 * and scales computed from local ones, and the life-cycle calls of owned components. activeSelf_
 * is the object's own setting, while activeInHierarchy_ caches whether its ancestors are active
 * too. SetActive and SetParent both pass changes to SetActiveInHierarchy, which calls the
 * component hooks; awoken_ and enableCalled_ keep Awake from repeating and OnEnable and OnDisable
 * in pairs. Creation and destruction are handed to World.
 */
#include "platform/engine/GameObject.h"

#include <algorithm>

#include "platform/engine/Component.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"

namespace engine {

GameObject::GameObject(std::string name) : name_(std::move(name)) {}

// Components go last to first, the reverse of the order they were added in.
GameObject::~GameObject() {
    while (!components_.empty()) components_.pop_back();
}

GameObject& GameObject::Create(std::string name, GameObject* parent) {
    return World::Get().NewObject(std::move(name), parent);
}

GameObject* GameObject::Find(std::string_view name) {
    for (auto* o : World::Get().Objects())
        if (o->ActiveInHierarchy() && !o->IsPendingDestroy() && o->Name() == name) return o;
    return nullptr;
}

void GameObject::Destroy(GameObject& object) { World::Get().MarkDestroyed(object); }
void GameObject::Destroy(Component& component) { World::Get().MarkDestroyed(component); }

void GameObject::DontDestroyOnLoad(GameObject& object) {
    // A child may be passed as well: the climb to the root makes the whole tree persistent, so
    // parent and children keep the same scene handle.
    GameObject* root = &object;
    while (root->parent_) root = root->parent_;
    std::vector<GameObject*> stack{root};
    while (!stack.empty()) {
        auto* o = stack.back();
        stack.pop_back();
        o->sceneHandle_ = World::PERSISTENT_SCENE;
        for (auto* c : o->children_) stack.push_back(c);
    }
}

Component& GameObject::Attach(std::unique_ptr<Component> c) {
    // Taken before the move empties c; the component stays at the same address when the vector
    // grows.
    Component& comp = *c;
    comp.owner_ = this;
    components_.push_back(std::move(c));
    auto& w = World::Get();
    w.Register(&comp);
    // On an inactive object neither hook runs here; SetActiveInHierarchy makes up for it on
    // activation.
    if (activeInHierarchy_ && !IsPendingDestroy()) {
        comp.awoken_ = true;
        w.Guard(comp, "Awake", [&] { comp.Awake(); });
        // Awake may have disabled or destroyed the component or deactivated the object, so
        // everything is tested again. enableCalled_ is already true if Awake switched the object
        // off and on.
        if (comp.enabled_ && activeInHierarchy_ && !comp.enableCalled_ && !comp.IsPendingDestroy()) {
            comp.enableCalled_ = true;
            w.Guard(comp, "OnEnable", [&] { comp.OnEnable(); });
        }
    }
    return comp;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    bool parentActive = parent_ ? parent_->activeInHierarchy_ : true;
    // Under an inactive parent this passes false, which matches the cached value, so only
    // activeSelf_ changes and no hook runs.
    SetActiveInHierarchy(active && parentActive);
}

// Pre-order: an object's components (in the order added), then its children.
void GameObject::SetActiveInHierarchy(bool value) {
    if (activeInHierarchy_ == value) return;
    activeInHierarchy_ = value;
    auto& w = World::Get();
    // Indexed, with the size read each turn, because a hook may add components. Those awakened by
    // Attach meanwhile are skipped through their flags.
    for (size_t i = 0; i < components_.size(); ++i) {
        Component& c = *components_[i];
        if (value) {
            if (!activeInHierarchy_) break;  // a hook deactivated us again
            if (!c.awoken_) {
                c.awoken_ = true;
                w.Guard(c, "Awake", [&] { c.Awake(); });
            }
            if (c.enabled_ && !c.enableCalled_ && activeInHierarchy_) {
                c.enableCalled_ = true;
                w.Guard(c, "OnEnable", [&] { c.OnEnable(); });
            }
        } else {
            if (c.enableCalled_) {
                c.enableCalled_ = false;
                w.Guard(c, "OnDisable", [&] { c.OnDisable(); });
            }
            // Outside the test above, so components that are disabled lose their coroutines too.
            c.StopAllCoroutines();
        }
    }
    auto children = children_;  // hooks may re-parent
    // Passes the current flag, not value: if a hook switched this object back, the children follow
    // its latest state. A child switched off by its own flag is left alone.
    for (auto* child : children)
        if (child->activeSelf_ && child->parent_ == this) child->SetActiveInHierarchy(activeInHierarchy_);
}

void GameObject::SetParent(GameObject* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    // Climbs from the new parent; meeting this object means a cycle, in which the recursion of
    // Position() would never end.
    for (GameObject* p = parent; p; p = p->parent_) {
        if (p == this) {
            Log::Error("SetParent: '" + name_ + "' cannot become a child of its own descendant");
            return;
        }
    }
    // Read while the old parent is still linked, because both values are computed through it.
    Vec3 world = Position();
    Vec3 scale = LossyScale();
    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    }
    parent_ = parent;
    if (parent_) {
        parent_->children_.push_back(this);
        // The whole subtree moves to the new parent's scene. Detaching to the root leaves the
        // handle as it was.
        if (sceneHandle_ != parent_->sceneHandle_) {
            std::vector<GameObject*> stack{this};
            while (!stack.empty()) {
                auto* o = stack.back();
                stack.pop_back();
                o->sceneHandle_ = parent_->sceneHandle_;
                for (auto* c : o->children_) stack.push_back(c);
            }
        }
    }
    if (worldPositionStays) {
        if (parent_) {
            Vec3 ps = parent_->LossyScale();
            Vec3 pp = parent_->Position();
            // Undoes Position() and LossyScale() axis by axis: under a parent at x 10 with scale
            // 2, world x 16 becomes local 3, since 10 + 2 * 3 = 16. On an axis with parent scale 0
            // the local value becomes 0 instead of a division by zero.
            auto div = [](float a, float b) { return b == 0 ? 0.f : a / b; };
            localPosition_ = {div(world.x - pp.x, ps.x), div(world.y - pp.y, ps.y), div(world.z - pp.z, ps.z)};
            localScale_ = {div(scale.x, ps.x), div(scale.y, ps.y), div(scale.z, ps.z)};
        } else {
            localPosition_ = world;
            localScale_ = scale;
        }
    }
    bool parentActive = parent_ ? parent_->activeInHierarchy_ : true;
    // Last, so that hooks run by the change see the new parent and position.
    SetActiveInHierarchy(activeSelf_ && parentActive);
}

GameObject* GameObject::FindChild(std::string_view path) const {
    const GameObject* current = this;
    // For "a/b" the first turn takes "a" and leaves "b"; the second finds no slash, so substr
    // takes the rest. Inactive children match too, and an empty path gives this object itself.
    while (!path.empty()) {
        auto slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const GameObject* next = nullptr;
        for (auto* c : current->children_)
            if (c->name_ == part && !c->IsPendingDestroy()) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        current = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return const_cast<GameObject*>(current);
}

int GameObject::SiblingIndex() const {
    if (!parent_) return 0;
    auto& sib = parent_->children_;
    return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

void GameObject::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    // Clamped after the removal, so the size no longer counts this object: among 3 siblings, index
    // 5 becomes 2, the last place.
    index = std::clamp(index, 0, static_cast<int>(sib.size()));
    sib.insert(sib.begin() + index, this);
}

Vec3 GameObject::Position() const {
    if (!parent_) return localPosition_;
    // Nothing is cached, so each call climbs to the root, and moving or scaling a parent shows in
    // its children at once.
    return parent_->Position() + parent_->LossyScale().Scaled(localPosition_);
}

void GameObject::SetPosition(Vec3 world) {
    if (!parent_) {
        localPosition_ = world;
        return;
    }
    Vec3 ps = parent_->LossyScale();
    Vec3 pp = parent_->Position();
    auto div = [](float a, float b) { return b == 0 ? 0.f : a / b; };
    localPosition_ = {div(world.x - pp.x, ps.x), div(world.y - pp.y, ps.y), div(world.z - pp.z, ps.z)};
}

Vec3 GameObject::LossyScale() const {
    if (!parent_) return localScale_;
    return parent_->LossyScale().Scaled(localScale_);
}

bool GameObject::SendMessage(const std::string& method, const std::string& argument) {
    bool handled = false;
    for (size_t i = 0; i < components_.size(); ++i) {
        auto* c = components_[i].get();
        // ReceiveMessage stands left of ||, so later components still get the message after one
        // has handled it.
        if (!c->IsPendingDestroy()) handled = c->ReceiveMessage(method, argument) || handled;
    }
    return handled;
}

bool SendMessage(std::string_view objectName, const std::string& method, const std::string& argument) {
    // Find skips inactive objects, so a message to one ends in the first warning.
    auto* o = GameObject::Find(objectName);
    if (!o) {
        Log::Warning("SendMessage " + method + ": no active object named '" + std::string(objectName) + "'");
        return false;
    }
    if (!o->SendMessage(method, argument)) {
        Log::Warning("SendMessage " + method + " has no receiver on '" + std::string(objectName) + "'");
        return false;
    }
    return true;
}

}  // namespace engine
