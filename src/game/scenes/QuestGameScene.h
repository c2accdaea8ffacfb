#pragma once

class S_FlowController_QuestGame;

namespace GameScenes {
inline constexpr const char* kQuestGame = "QuestGame";
// The id of the quest game's settings pop-up, opened by its settings button.
inline constexpr const char* kQuestGameSetting = "Setting";
} // namespace GameScenes

// Registers the scene "QuestGame" with the current engine Driver, at the next free
// build index (after "OnceGame").
void RegisterQuestGameScene();

// Builds the scene's objects into the active scene: camera, board, flow and interface
// controllers, the pop-up layer and the loading cover. Returns the flow controller.
S_FlowController_QuestGame* BuildQuestGameScene();
