#pragma once
// The lobby's tower: the 3D world (ground, tower, cameras, sky, sun and clouds), the tower's
// scene parts, and its interface (icons, turn arrows, edit buttons, wall panel, pop-ups). The
// lobby's builder calls these in its drawing order and links the parts to its controller.
#include "engine/Engine.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"

class S_AssetGainShowController;
class O_CameraRotate;
class O_GridController;
class O_Tower;
class S_EditRoomController;
class S_InputStateController;
class S_ItemCreateController;
class S_ItemMoveController;
class S_ProjectorController;
class UI_ModelRoomPanel;
class UI_PopUp_CreateModelRoom;
class UI_RoomEditPanel;
class S_LobbyUIController;
class UI_MainPanel;
class UI_PopUp_CreateRoom;
class UI_PopUp_TowerClear;
class UI_WallEditPanel;
class S_WeatherController;

struct LobbyTower {
    O_Tower* tower = nullptr;
    S_InputStateController* inputState = nullptr;
    S_ItemCreateController* itemCreate = nullptr;
    UI_MainPanel* mainPanel = nullptr;
    UI_WallEditPanel* wallEditPanel = nullptr;
    UI_PopUp_CreateRoom* createRoom = nullptr;
    UI_PopUp_TowerClear* towerClear = nullptr;
    engine::Image* rotateRightArrow = nullptr;
    engine::Image* rotateLeftArrow = nullptr;
    S_WeatherController* weather = nullptr;
    engine::Image* weatherIcon = nullptr;
    // The room editor (LobbyEditRoom.cpp).
    S_ItemMoveController* itemMove = nullptr;
    S_ProjectorController* projector = nullptr;
    engine::GameObject* editRoomRig = nullptr;
    engine::Camera* editRoomCamera = nullptr;
    O_CameraRotate* cameraRotate = nullptr;
    O_GridController* editRoom = nullptr;
    S_EditRoomController* editRoomController = nullptr;
    UI_RoomEditPanel* roomEditPanel = nullptr;
    UI_ModelRoomPanel* modelRoomPanel = nullptr;
    UI_PopUp_CreateModelRoom* createModelRoom = nullptr;
    S_AssetGainShowController* assetGainShow = nullptr;
};

namespace lobby_tower {

// A floor template of the tower: its rooms' parent; each room keeps the projector of its own
// template. The visited tower's scene builds its floors from it too.
engine::GameObject* BuildFloor();

// The world and the tower's scene parts; the icon layer, arrows and edit panels under
// `lobbyRoot` (call before the asset bar so they draw below it).
LobbyTower Build(engine::Transform* lobbyRoot);
// "CreateRoom" and "TowerClear" under the pop-up layer.
void AddPopUps(LobbyTower& parts, engine::Transform* popUps);
// The links between the tower's parts and the lobby's; the bottom row and the quest icon become
// the panel's, which slide in with its entrance and away while the tower is edited.
void Link(LobbyTower& parts, S_LobbyUIController* lobby, S_AssetGainShowController* assetGainShow,
          engine::GameObject* startButton, engine::GameObject* questButton);

} // namespace lobby_tower
