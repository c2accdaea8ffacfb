#pragma once
// The lobby tutorial's scene: its canvas inside the pop-up layer (above the lobby's panels and
// the shop and building pop-ups, below the notices, "Assetless", "DuplicateLogin" and the
// loading cover), its steps and their guided controls. Phase one greets the player and points
// at the start button; phase two builds the first room through the structure edit, opens the
// shop, shows a card's effect, buys the tutorial piece, and places it in the new room.
//
// A guided panel dims the screen and takes taps only on its guided control, which follows the
// real control on screen; a "through" panel takes none, so what lies under it works.
#include "engine/Engine.h"

struct LobbyMainPanel;
struct LobbyTower;
class S_LobbyUIController;
class UI_PopUp_Furniture;
class UI_TutorialCanvas;

namespace lobby_tutorial {

// The steps that scene events end (a wall saved through the building pop-up, a piece set, the
// furnished room saved); the event ends its step only while the tutorial stands there.
inline constexpr int kWallSavedStep = 4;
inline constexpr int kItemSetStep = 11;
inline constexpr int kRoomSavedStep = 12;

// Builds the tutorial (inactive: the lobby's start activates it) under `popUps`, just below
// `drawBelow`, and links it to the lobby's parts.
UI_TutorialCanvas* Build(engine::Transform* popUps, engine::Transform* drawBelow, LobbyTower& tower,
                         const LobbyMainPanel& buttons, S_LobbyUIController* lobby,
                         UI_PopUp_Furniture* shop);

} // namespace lobby_tutorial
