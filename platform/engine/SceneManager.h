#pragma once
// Scenes are built by registered C++ functions (no scene files). Loading singly destroys the objects
// of every loaded scene except those marked to survive; loading additively keeps them.
// A load asked for during a frame happens at the end of that frame; outside a frame, at once.
#include <functional>
#include <string>
#include <vector>

namespace engine {

enum class LoadSceneMode { Single, Additive };

class SceneManager {
public:
    using Builder = std::function<void()>;

    static void Register(const std::string& name, Builder builder);
    static bool IsRegistered(const std::string& name);
    // False (with an error line) when no scene of that name is registered.
    static bool LoadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
    static void UnloadScene(const std::string& name);
    static std::string ActiveScene();
    static std::vector<std::string> LoadedScenes();
    static bool IsLoaded(const std::string& name);

    // The scene Engine::Boot loads after the start-up hooks.
    static void SetFirstScene(const std::string& name);
    static const std::string& FirstScene();

    // Called by the frame loop at the end of a frame.
    static void ProcessPending();
};

}  // namespace engine
