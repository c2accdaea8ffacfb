#pragma once
// The scene "OtherTower", loaded on top of the lobby for a visit: the visited tower with its
// own tower camera (drag and pinch, no input-state switch), swipes and two arrows that turn
// it, and an interface above the lobby's with the player's name, a back button and a black
// cover. The lobby's visit controller fills it in once it has loaded.
#include "game/tower/visit/S_OtherTowerController.h"

namespace GameScenes {
inline constexpr const char* kOtherTower = S_OtherTowerController::kSceneName;
} // namespace GameScenes

// Registers the scene at the next free build index.
void RegisterOtherTowerScene();
// Builds it into the scene being loaded.
void BuildOtherTowerScene();
