#pragma once
// Everything the desktop program registers before its first frame: the desktop stand-ins, the start-up
// hooks of the framework and the game, the game's scenes and the first scene. The program and the
// benchmarks that run it whole call this, then engine::Engine::Boot(). The developer tools (a debug build's
// F1-F3) come with it, opening what `developer` names.
#include "tools/DeveloperTools.h"

class KeyrunApp {
public:
    static void RegisterAll(DeveloperTools::Options developer = {});
};
