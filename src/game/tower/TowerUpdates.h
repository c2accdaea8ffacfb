#pragma once
// The tower records' writes are members of TowerData and C_AlreadyCreatedGridData
// (UpdateTowerData, UpdateTowerClear, UpdateAlreadyCreatedGridData); this header names
// the paths they stage, for the screens and tests that need them.
#include <string>

#include "engine/Math.h"

namespace tower_updates {

// FBDBTowerPath + "f" + gridY + "/roomInfo/r" + gridX
std::string RoomPath(engine::Vector2 grid);
// FBDBTowerPath + "f" + gridY + "/floorNumber"
std::string FloorNumberPath(engine::Vector2 grid);
// FBDBAlreadyCreatedGridPath + "ag" + gridX + gridY
std::string AlreadyCreatedGridPath(engine::Vector2 grid);

} // namespace tower_updates
