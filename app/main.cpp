// keyrun: start-up hooks, the first scene, then frames until quit.
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Paths.h"
#include "platform/engine/Time.h"
#include "platform/engine/Window.h"

int main() {
    engine::Log::SetFileFolder(engine::Paths::PersistentDataPath());
    engine::Log::Info("keyrun starting; data folder " + engine::Paths::PersistentDataPath());
    engine::Time::SetTargetFrameRate(60);
    engine::Window::Open();  // headless when there is no display
    engine::Engine::Boot();
    engine::Engine::Run();
    engine::Engine::Shutdown();
    engine::Window::Close();
    engine::Log::Info("keyrun stopped");
    return 0;
}
