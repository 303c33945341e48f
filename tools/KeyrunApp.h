#pragma once
// Everything the desktop program registers before its first frame: the desktop stand-ins, the start-up
// hooks of the framework and the game, the game's scenes and the first scene. The program and the
// benchmarks that run it whole call this, then engine::Engine::Boot().
class KeyrunApp {
public:
    static void RegisterAll();
};
