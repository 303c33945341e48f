// keyrun: start-up hooks, the first scene (the scene navigator, which opens the splash screen and then
// the home screen), then frames until quit.
// "keyrun --encipher <text>" prints the text enciphered with the settings' string-cipher key (for build
// settings such as the remote-configuration endpoint) and exits without starting the game.
// In a debug build (the settings' debug flag) --dev-panel, --fps and --achievement-example open the
// developer panel, the frame-rate overlay and the achievement example at start; F1, F2, F3 switch them.
// "keyrun --timings" starts the game, quits once the home screen is open and prints where the time went.
#include <cstring>
#include <iostream>
#include <string>

#include "framework/AES.h"
#include "framework/GlobalContext.h"
#include "game/screens/StartupTimings.h"
#include "platform/engine/Engine.h"
#include "platform/engine/FrameHooks.h"
#include "platform/engine/Log.h"
#include "platform/engine/Paths.h"
#include "platform/engine/Time.h"
#include "platform/engine/Window.h"
#include "platform/engine/audio/Audio.h"
#include "tools/KeyrunApp.h"

namespace {

int Encipher(const std::string& text) {
    std::string enciphered = Vantor::AES::Encrypt(text);
    if (text.empty() || enciphered == text) return 1;  // the cipher logged why
    std::cout << enciphered << "\n";
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--encipher") == 0) return Encipher(argv[2]);
    DeveloperTools::Options developer;
    bool timings = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--timings") == 0) {
            timings = true;
            continue;
        }
        if (!DeveloperTools::ParseOption(argv[i], developer)) {
            std::cerr << "keyrun: unknown option " << argv[i] << "\n";
            return 2;
        }
    }
    if (timings) {
        Nuvo::Keyrun::StartupTimings::Begin();
        engine::FrameHooks::Register(engine::FramePhase::EndOfFrame, "Timings.Quit", [] {
            if (Nuvo::Keyrun::StartupTimings::Finished()) engine::Engine::Quit();
        });
    }
    engine::Log::SetFileFolder(engine::Paths::PersistentDataPath());
    engine::Log::Info("keyrun starting; data folder " + engine::Paths::PersistentDataPath());
    if (!Vantor::GlobalContext::HasEnvironment()) return 1;  // the one error line says why
    engine::Time::SetTargetFrameRate(60);
    engine::Window::Open();  // headless when there is no display
    engine::Audio::Init(engine::AudioDeviceKind::Sdl);  // falls back to silence without a sound card
    KeyrunApp::RegisterAll(developer);
    engine::Engine::Boot();
    engine::Engine::Run();
    engine::Engine::Shutdown();
    engine::Audio::Shutdown();
    engine::Window::Close();
    engine::Log::Info("keyrun stopped");
    if (timings) std::cout << Nuvo::Keyrun::StartupTimings::Report();
    return 0;
}
