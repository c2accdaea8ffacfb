#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Math.h"
#include "game/tower/records/RoomData.h"

// One floor of the tower. Rooms are shared: the tower view and the room grids hold
// the record's RoomData objects, and a changed room is put in as a new object.
// Stored as {"floorNumber": n, "roomInfo": {"r<gridX>": room, ...}}.
class FloorData {
public:
    std::int32_t floorNumber = 0;                    // equal to the floor's index in the tower
    std::vector<std::shared_ptr<RoomData>> roomInfo; // in the order first built; one per side

    explicit FloorData(int floorNumber);
    // Reads a floor object: "floorNumber" (missing reads 0) and one room per member of
    // "roomInfo" (missing: no rooms); members that are not objects are no rooms.
    explicit FloorData(const nlohmann::json& parsingTarget);
    explicit FloorData(const nlohmann::ordered_json& parsingTarget);

    nlohmann::ordered_json ToJson() const;

    // Index in roomInfo of the room on side gridX, or -1.
    int GetRoomIndex(int gridX) const;
    // The room on side grid.x, or null.
    std::shared_ptr<RoomData> GetRoomData(engine::Vector2 grid) const;
    // Replaces the room on the same side, or appends it.
    void SetRoomData(std::shared_ptr<RoomData> roomData);
};
