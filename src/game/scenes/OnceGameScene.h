#pragma once

class S_FlowController_OnceGame;

namespace GameScenes {
inline constexpr const char* kOnceGame = "OnceGame";
// The id of the one-off game's settings pop-up, opened by its settings button.
inline constexpr const char* kOnceGameSetting = "Setting";
} // namespace GameScenes

// Registers the scene "OnceGame" (the main mode's one-off game) with the current engine
// Driver, at the next free build index.
void RegisterOnceGameScene();

// Builds the scene's objects into the active scene: camera, board, flow and interface
// controllers, pop-up layer and loading cover. Returns the flow controller.
S_FlowController_OnceGame* BuildOnceGameScene();
