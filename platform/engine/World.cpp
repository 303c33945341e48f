/*
 * Owns the objects through objects_ and runs the per-frame hooks over their components. NewObject
 * and Register fill raw-pointer lists beside the owning one; the passes walk those lists, and each
 * removal has to purge them before memory goes. Destruction has two steps: MarkDestroyed only sets
 * flags and queues, so pointers stay valid during a pass, and ProcessDestroyed later runs the
 * closing hooks and frees. Hooks go through Guard, so one that throws is logged and the pass goes
 * on.
 */
#include "platform/engine/World.h"

#include <algorithm>
#include <unordered_set>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Reset.h"

namespace engine {

World& World::Get() {
    // The world is deliberately never deleted, so it outlives static destructors. The reset is
    // registered during the first call, but its lambda must run only after that, since it calls
    // Get again.
    static World* world = [] {
        auto* w = new World();
        RegisterReset([] { World::Get().Clear(); });
        return w;
    }();
    return *world;
}

GameObject& World::NewObject(std::string name, GameObject* parent) {
    auto obj = std::unique_ptr<GameObject>(new GameObject(std::move(name)));
    GameObject& o = *obj;
    objects_.push_back(std::move(obj));
    objectList_.push_back(&o);
    // The scene being built applies to roots only; a child takes its parent's scene and active
    // state below.
    o.sceneHandle_ = buildingScene_;
    if (parent) {
        o.parent_ = parent;
        parent->children_.push_back(&o);
        o.sceneHandle_ = parent->sceneHandle_;
        o.activeInHierarchy_ = parent->activeInHierarchy_;
    } else {
        o.activeInHierarchy_ = true;
    }
    return o;
}

void World::Register(Component* c) {
    components_.push_back(c);
    unstarted_.push_back(c);
}

void World::RunStarts() {
    if (unstarted_.empty()) return;
    // Components registered during this pass wait for the next frame; inactive ones stay listed.
    auto batch = std::move(unstarted_);
    unstarted_.clear();
    std::vector<Component*> waiting;
    for (Component* c : batch) {
        // Components already started or marked for destruction drop off the list here for good.
        if (c->started_ || c->IsPendingDestroy()) continue;
        if (!c->IsActiveAndEnabled()) {
            waiting.push_back(c);
            continue;
        }
        // Set before the call, so a Start that throws is not tried again next frame.
        c->started_ = true;
        Guard(*c, "Start", [c] { c->Start(); });
    }
    // Waiting components go in front to keep registration order: with A, B (inactive) and C in the
    // batch, and A's Start registering D, the list ends as B, D.
    unstarted_.insert(unstarted_.begin(), waiting.begin(), waiting.end());
}

void World::RunUpdates() {
    // The count is fixed up front and the loop goes by index, because an Update may register
    // components: that can reallocate the vector, and the newcomers lie beyond n.
    const size_t n = components_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = components_[i];
        if (!c->started_ || c->IsPendingDestroy() || !c->IsActiveAndEnabled()) continue;
        Guard(*c, "Update", [c] { c->Update(); });
    }
}

void World::RunRoutines() {
    const size_t n = components_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = components_[i];
        // Unlike the other passes this one asks for neither started_ nor IsActiveAndEnabled, so
        // routines of a disabled component are still ticked while they are listed.
        if (!c->routines_ || c->routines_->Empty() || c->IsPendingDestroy()) continue;
        c->routines_->Tick();
    }
}

void World::RunLateUpdates() {
    const size_t n = components_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = components_[i];
        if (!c->started_ || c->IsPendingDestroy() || !c->IsActiveAndEnabled()) continue;
        Guard(*c, "LateUpdate", [c] { c->LateUpdate(); });
    }
}

namespace {
// Visits a parent before its children, depth first.
template <class F>
void ForSubtree(GameObject& root, F&& f) {
    f(root);
    auto children = root.Children();
    for (auto* c : children) ForSubtree(*c, f);
}
}  // namespace

void World::MarkDestroyed(GameObject& object) {
    if (object.IsPendingDestroy()) return;
    ForSubtree(object, [](GameObject& o) {
        o.pendingDestroy_ = true;
        for (auto& c : o.components_) c->pendingDestroy_ = true;
    });
    // Only the top of the subtree is queued, as DestroyNow takes the rest with it. A child marked
    // earlier has its own entry and is handled first.
    destroyObjects_.push_back(&object);
}

void World::MarkDestroyed(Component& component) {
    if (component.IsPendingDestroy()) return;
    component.pendingDestroy_ = true;
    destroyComponents_.push_back(&component);
}

void World::MarkSceneObjectsDestroyed(int sceneHandle) {
    // Marking leaves objectList_ itself unchanged, so it can be walked directly.
    for (auto* o : objectList_)
        if (!o->parent_ && o->sceneHandle_ == sceneHandle) MarkDestroyed(*o);
}

void World::ProcessDestroyed() {
    while (!destroyObjects_.empty() || !destroyComponents_.empty()) {
        // Each round works on a batch taken out of the queue; whatever the hooks mark meanwhile
        // lands in the emptied queue and gets the next round.
        auto comps = std::move(destroyComponents_);
        destroyComponents_.clear();
        for (Component* c : comps) {
            // Its object may have gone already (destroyed with it in an earlier round).
            if (!std::count(components_.begin(), components_.end(), c)) continue;
            if (c->enableCalled_) {
                // Cleared before the hook, so OnDisable runs once for each enable even if it
                // throws.
                c->enableCalled_ = false;
                Guard(*c, "OnDisable", [c] { c->OnDisable(); });
            }
            c->StopAllCoroutines();
            // A component that never awoke gets no OnDestroy.
            if (c->awoken_) Guard(*c, "OnDestroy", [c] { c->OnDestroy(); });
            components_.erase(std::remove(components_.begin(), components_.end(), c), components_.end());
            unstarted_.erase(std::remove(unstarted_.begin(), unstarted_.end(), c), unstarted_.end());
            auto& list = c->owner_->components_;
            auto it = std::find_if(list.begin(), list.end(), [c](auto& p) { return p.get() == c; });
            // This frees the component, so it has to come after the hooks and after both raw lists
            // have let go of it.
            if (it != list.end()) list.erase(it);
        }
        auto objs = std::move(destroyObjects_);
        destroyObjects_.clear();
        // Queued pointers are looked up here by address before being dereferenced, because an
        // object may have been freed along with an ancestor.
        std::unordered_set<GameObject*> alive(objectList_.begin(), objectList_.end());
        for (GameObject* o : objs) {
            if (!alive.count(o)) continue;
            std::vector<GameObject*> subtree;
            // Collected beforehand, since after DestroyNow the tree is gone and these addresses
            // serve only as keys.
            ForSubtree(*o, [&](GameObject& g) { subtree.push_back(&g); });
            DestroyNow(*o);
            for (auto* g : subtree) alive.erase(g);
        }
    }
}

// The order matters: deactivate and run OnDestroy while the tree is still linked, then detach it
// from its parent, purge the raw lists, and free last.
void World::DestroyNow(GameObject& object) {
    object.SetActiveInHierarchy(false);
    std::vector<GameObject*> subtree;
    ForSubtree(object, [&](GameObject& g) { subtree.push_back(&g); });
    for (auto* g : subtree)
        for (size_t i = 0; i < g->components_.size(); ++i) {
            // Fetched by index with the size read again each time, so a component added by an
            // OnDestroy does not break the loop.
            Component* c = g->components_[i].get();
            c->StopAllCoroutines();
            if (c->awoken_) Guard(*c, "OnDestroy", [c] { c->OnDestroy(); });
        }
    if (object.parent_) {
        auto& sib = object.parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), &object), sib.end());
        object.parent_ = nullptr;
    }
    std::unordered_set<GameObject*> dying(subtree.begin(), subtree.end());
    std::unordered_set<Component*> dyingComponents;
    for (auto* g : subtree) {
        for (auto& c : g->components_) dyingComponents.insert(c.get());
        g->children_.clear();  // each is owned by the world, not by its parent
    }
    components_.erase(std::remove_if(components_.begin(), components_.end(),
                                     [&](Component* c) { return dyingComponents.count(c) > 0; }),
                      components_.end());
    unstarted_.erase(std::remove_if(unstarted_.begin(), unstarted_.end(),
                                    [&](Component* c) { return dyingComponents.count(c) > 0; }),
                     unstarted_.end());
    objectList_.erase(std::remove_if(objectList_.begin(), objectList_.end(),
                                     [&](GameObject* g) { return dying.count(g) > 0; }),
                      objectList_.end());
    // Take them out of the world before freeing, so destructors see a consistent world.
    std::vector<std::unique_ptr<GameObject>> doomed;
    for (auto& p : objects_)
        if (dying.count(p.get())) doomed.push_back(std::move(p));
    // Moving the doomed pointers out left nulls in their slots, which are squeezed out here.
    objects_.erase(std::remove(objects_.begin(), objects_.end(), nullptr), objects_.end());
    doomed.clear();
}

namespace {
// Works on a copy because a hook may register components; those miss this broadcast. Components
// marked by an earlier hook are still allocated and are skipped by the flag. Start need not have
// run.
template <class F>
void Broadcast(std::vector<Component*>& components, F&& f) {
    auto snapshot = components;
    for (Component* c : snapshot)
        if (!c->IsPendingDestroy() && c->IsActiveAndEnabled()) f(c);
}
}  // namespace

void World::BroadcastPause(bool paused) {
    Broadcast(components_, [&](Component* c) {
        Guard(*c, "OnApplicationPause", [&] { c->OnApplicationPause(paused); });
    });
}

void World::BroadcastFocus(bool focused) {
    Broadcast(components_, [&](Component* c) {
        Guard(*c, "OnApplicationFocus", [&] { c->OnApplicationFocus(focused); });
    });
}

void World::BroadcastQuit() {
    Broadcast(components_, [&](Component* c) { Guard(*c, "OnApplicationQuit", [&] { c->OnApplicationQuit(); }); });
}

void World::Clear() {
    components_.clear();
    unstarted_.clear();
    objectList_.clear();
    destroyObjects_.clear();
    destroyComponents_.clear();
    // Child links are cut first, as the objects are freed one by one in no parent-child order.
    for (auto& o : objects_) o->children_.clear();
    // Moved to a local so that destructors running below find a world that is already empty.
    auto doomed = std::move(objects_);
    objects_.clear();
    doomed.clear();
    buildingScene_ = 0;
}

void World::ReportException(Component& c, const char* hook, std::exception_ptr e) {
    std::string what = "unknown exception";
    try {
        // Rethrowing is the way to get at the type behind an exception_ptr; anything not derived
        // from std::exception keeps the default text.
        std::rethrow_exception(e);
    } catch (const std::exception& ex) {
        what = ex.what();
    } catch (...) {
    }
    Log::Error("Exception in " + c.TypeName() + "." + hook + " on '" + c.Name() + "': " + what);
}

}  // namespace engine
