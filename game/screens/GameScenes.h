#pragma once
// Every scene of the game that the scene navigator can open, and the app's first scene.
//
//   Nuvo::Keyrun::RegisterGameScenes();   // scene builders by name (splash, home, menu layer, popups)
//   Nuvo::Keyrun::InstallFirstScene();    // the first scene: the navigator, which opens the splash
#include "platform/engine/GameObject.h"

namespace Nuvo::Keyrun {

// The first scene's name: it holds the scene navigator.
inline constexpr const char* FIRST_SCENE = "ScenesManager";

// Registers the builder of every game scene that exists. Safe to call more than once.
void RegisterGameScenes();

// Registers the first scene and makes it the one the engine loads after the start-up hooks.
void InstallFirstScene();

// Builds the first scene's object: "ScenesManager" with the game's navigator. Answers the object.
engine::GameObject& BuildFirstScene();

}  // namespace Nuvo::Keyrun
