#pragma once

class S_FlowController_MainGame;

namespace GameScenes {
inline constexpr const char* kMainGame = "MainGame";
// The id of the stage mode's settings pop-up, opened by its settings button.
inline constexpr const char* kMainGameSetting = "Setting";
} // namespace GameScenes

// Registers the scene "MainGame" (the stage mode) with the current engine Driver, at the
// next free build index (after "QuestGame"). No screen of the game loads it.
void RegisterMainGameScene();

// Builds the scene's objects into the active scene: its own event bus and picture table
// (each gives way to one already serving), camera, board, flow and interface controllers,
// item controls, pop-up layer and loading cover. Returns the flow controller.
S_FlowController_MainGame* BuildMainGameScene();
