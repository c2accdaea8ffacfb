#pragma once

class S_FlowController_OnceGame;

namespace GameScenes {
inline constexpr const char* kOnceGame = "OnceGame";
}

// Registers the scene "OnceGame" (the main mode's one-off game) with the current engine
// Driver, at the next free build index.
void RegisterOnceGameScene();

// Builds the scene's objects into the active scene: camera, board, flow and interface
// controllers, pop-up layer and loading cover. Returns the flow controller.
S_FlowController_OnceGame* BuildOnceGameScene();
