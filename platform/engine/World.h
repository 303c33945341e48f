#pragma once
// The world: every object and component, the per-frame passes over them, and deferred destruction.
// Game code uses GameObject, Component, SceneManager and Engine; World is their shared back room.
#include <memory>
#include <string>
#include <vector>

namespace engine {

class GameObject;
class Component;

class World {
public:
    static World& Get();

    const std::vector<GameObject*>& Objects() const { return objectList_; }
    size_t ComponentCount() const { return components_.size(); }

    // Frame passes, in this order, called by the frame loop.
    void RunStarts();
    void RunUpdates();
    void RunRoutines();
    void RunLateUpdates();
    // Destroys what was marked this frame (repeats while OnDestroy marks more).
    void ProcessDestroyed();

    void BroadcastPause(bool paused);
    void BroadcastFocus(bool focused);
    void BroadcastQuit();

    // Scene bookkeeping for SceneManager.
    static constexpr int PERSISTENT_SCENE = -1;
    int BuildingScene() const { return buildingScene_; }
    void SetBuildingScene(int handle) { buildingScene_ = handle; }
    void MarkSceneObjectsDestroyed(int sceneHandle);  // every root of that scene

    // Drops everything without running hooks (ResetWorld).
    void Clear();

    // Internal to GameObject and Component.
    GameObject& NewObject(std::string name, GameObject* parent);
    void Register(Component* c);
    void MarkDestroyed(GameObject& object);
    void MarkDestroyed(Component& component);
    // Runs one hook of a component, catching and logging what it throws.
    template <class F>
    void Guard(Component& c, const char* hook, F&& f);
    void ReportException(Component& c, const char* hook, std::exception_ptr e);

private:
    World() = default;
    void DestroyNow(GameObject& object);
    void CompactComponents();

    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<GameObject*> objectList_;
    std::vector<Component*> components_;
    std::vector<Component*> unstarted_;  // registered, Start not yet run
    std::vector<GameObject*> destroyObjects_;
    std::vector<Component*> destroyComponents_;
    bool componentsDirty_ = false;
    int buildingScene_ = 0;
};

template <class F>
void World::Guard(Component& c, const char* hook, F&& f) {
    try {
        f();
    } catch (...) {
        ReportException(c, hook, std::current_exception());
    }
}

}  // namespace engine
