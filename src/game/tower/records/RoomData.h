#pragma once
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Math.h"
#include "game/core/data/WallType.h"
#include "game/tower/records/C_ItemDynamicInfo.h"

// One room of the tower: its place, its wall layout and its placed furniture.
// Stored as {"gridX", "gridY", "wallType", "itemInfo": [piece, ...]}.
class RoomData {
public:
    // x = the side of the tower (0 to 3), y = the floor number; whole numbers.
    engine::Vector2 grid;
    std::vector<C_ItemDynamicInfo> itemList; // in placement order
    WallType wallType = WallType::None;

    RoomData() = default;
    RoomData(engine::Vector2 grid, WallType wallType);
    RoomData(engine::Vector2 grid, std::vector<C_ItemDynamicInfo> itemList, WallType wallType);
    // Reads a room object: "gridX" and "gridY" cut to whole numbers, "wallType" (a
    // number outside the enum reads None), "itemInfo" (missing: no furniture; pieces
    // without a place are dropped). A missing number reads 0.
    explicit RoomData(const nlohmann::json& parsingTarget);
    explicit RoomData(const nlohmann::ordered_json& parsingTarget);

    nlohmann::ordered_json ToJson() const;

    int GridX() const;
    int GridY() const;
};
