/*
 * Keeps the table of scene builders and the list of loaded scenes, and turns a load request into a
 * call of the matching builder. During a frame LoadScene only queues the request, and
 * ProcessPending later hands it to LoadNow; outside a frame LoadScene calls LoadNow directly.
 * While a builder runs, World holds that scene's handle, and the same handle later selects the
 * objects to destroy. Everything shares the one State() object, whose content a reset replaces,
 * registered builders included.
 */
#include "platform/engine/SceneManager.h"

#include <algorithm>
#include <map>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Reset.h"
#include "platform/engine/World.h"

namespace engine {
namespace {

struct LoadedScene {
    int handle;
    std::string name;
};

struct SceneState {
    std::map<std::string, SceneManager::Builder> builders;
    std::vector<LoadedScene> loaded;
    std::vector<std::pair<std::string, LoadSceneMode>> pending;
    int activeHandle = 0;
    // Starts at 1 because handle 0 is used for objects made before any scene loaded.
    int nextHandle = 1;
    std::string firstScene;
};

SceneState& State() {
    static SceneState* s = [] {
        auto* st = new SceneState();
        RegisterReset([] { State() = SceneState(); });
        return st;
    }();
    return *s;
}

void LoadNow(const std::string& name, LoadSceneMode mode) {
    auto& s = State();
    auto& w = World::Get();
    auto it = s.builders.find(name);
    if (it == s.builders.end()) return;
    if (mode == LoadSceneMode::Single) {
        w.MarkSceneObjectsDestroyed(0);  // objects made before any scene loaded
        for (auto& l : s.loaded) w.MarkSceneObjectsDestroyed(l.handle);
        w.ProcessDestroyed();
        s.loaded.clear();
    }
    int handle = s.nextHandle++;
    s.loaded.push_back({handle, name});
    int previous = w.BuildingScene();
    // Set before the builder runs, so ActiveScene already answers the new name inside it. An
    // additive load leaves the active scene alone.
    if (mode == LoadSceneMode::Single) s.activeHandle = handle;
    w.SetBuildingScene(handle);
    // A copy, so a builder that registers its own name again doesn't destroy the function being
    // run.
    auto builder = it->second;
    try {
        builder();
    } catch (const std::exception& e) {
        Log::Error("Exception while building scene " + name + ": " + e.what());
    }
    // After an additive load, new objects belong to the earlier scene again: with scene 1 current,
    // the builder runs under 2 and then 1 is restored.
    w.SetBuildingScene(mode == LoadSceneMode::Single ? handle : previous);
}

}  // namespace

void SceneManager::Register(const std::string& name, Builder builder) {
    State().builders[name] = std::move(builder);
}

bool SceneManager::IsRegistered(const std::string& name) { return State().builders.count(name) > 0; }

bool SceneManager::LoadScene(const std::string& name, LoadSceneMode mode) {
    if (!IsRegistered(name)) {
        Log::Error("Scene '" + name + "' couldn't be loaded because it has not been registered");
        return false;
    }
    if (Engine::InFrame())
        State().pending.emplace_back(name, mode);
    else
        LoadNow(name, mode);
    return true;
}

void SceneManager::UnloadScene(const std::string& name) {
    auto& s = State();
    // Takes the oldest entry when the same name was loaded more than once.
    auto it = std::find_if(s.loaded.begin(), s.loaded.end(), [&](auto& l) { return l.name == name; });
    if (it == s.loaded.end()) return;
    World::Get().MarkSceneObjectsDestroyed(it->handle);
    s.loaded.erase(it);
    if (!Engine::InFrame()) World::Get().ProcessDestroyed();
}

std::string SceneManager::ActiveScene() {
    auto& s = State();
    for (auto& l : s.loaded)
        if (l.handle == s.activeHandle) return l.name;
    return {};
}

std::vector<std::string> SceneManager::LoadedScenes() {
    std::vector<std::string> out;
    for (auto& l : State().loaded) out.push_back(l.name);
    return out;
}

bool SceneManager::IsLoaded(const std::string& name) {
    auto& l = State().loaded;
    return std::any_of(l.begin(), l.end(), [&](auto& e) { return e.name == name; });
}

void SceneManager::SetFirstScene(const std::string& name) { State().firstScene = name; }
const std::string& SceneManager::FirstScene() { return State().firstScene; }

void SceneManager::ProcessPending() {
    auto& s = State();
    while (!s.pending.empty()) {
        // Builders may queue further loads, so the batch is moved out first; the outer loop then
        // picks up what they added.
        auto batch = std::move(s.pending);
        s.pending.clear();
        for (auto& [name, mode] : batch) LoadNow(name, mode);
    }
}

}  // namespace engine
