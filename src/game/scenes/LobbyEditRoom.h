#pragma once
// The lobby's room editor and model rooms: the edit room in the edit-room rig with its touch
// layer, the edit controllers' links, the room edit panel, the model-room preview on the tower,
// its panel and pop-up. lobby_tower::Build and ::Link call these.
#include "engine/Engine.h"

struct LobbyTower;
class S_LobbyUIController;

namespace lobby_edit_room {

// The edit room under the edit-room rig, and the room edit panel under `lobbyRoot`.
void Build(LobbyTower& parts, engine::Transform* lobbyRoot);
// The editor's links to the lobby controller and the main panel.
void Link(LobbyTower& parts, S_LobbyUIController* lobby);
// "CreateModelRoom" under the pop-up layer.
void AddPopUps(LobbyTower& parts, engine::Transform* popUps);

} // namespace lobby_edit_room
