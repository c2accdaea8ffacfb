#pragma once
// The lobby's main panel buttons: the bottom row (ranking, achievements with the reward dot,
// start, furniture shop, store), the settings button at the top right and the quest icon at
// the side. The lobby's builder makes them in its drawing order and binds them once the
// panel and the controller exist.
#include "engine/Engine.h"
#include "engine/ui/Button.h"

class S_LobbyUIController;
class UI_MainPanel;

struct LobbyMainPanel {
    engine::GameObject* bottomPanel = nullptr;
    engine::Button* ranking = nullptr;
    engine::Button* achievements = nullptr;
    engine::Button* start = nullptr;
    engine::Button* furniture = nullptr;
    engine::Button* store = nullptr;
    engine::Button* settings = nullptr;
    engine::Button* quest = nullptr;
    engine::GameObject* rewardDot = nullptr;
};

namespace lobby_main_panel {

// The settings button alone ("TopSettingButton"), drawn with the asset bar.
engine::Button* BuildSettingsButton(engine::Transform* lobbyRoot);
// The bottom row ("BottomPanel": "RankingButton", "AchievementButton", "MainGameStartButton",
// "FurnitureButton", "StoreButton") and the quest icon ("QuestGameStartButton").
void BuildButtons(engine::Transform* lobbyRoot, LobbyMainPanel& parts);
// Hands the row to the panel and binds every button: the start and quest buttons go through
// their start pop-ups ("MainStart", "QuestStart"), which ask for their heart or keys.
void Bind(const LobbyMainPanel& parts, UI_MainPanel* panel, S_LobbyUIController* lobby);

} // namespace lobby_main_panel
