/*
 * Holds the rooms of one floor and converts them to and from JSON. GetRoomIndex is the lookup
 * behind both reading and replacing a room, so a room is found by its side alone and the floor
 * part of its grid is not compared.
 */
#include "game/tower/records/FloorData.h"

#include <string>

#include "game/tower/records/RecordJson.h"

namespace {

template <class J> void Read(FloorData& floor, const J& obj) {
    // Needs no object test first, since Whole gives 0 for a value that is not an object.
    floor.floorNumber = record_json::Whole(obj, "floorNumber");
    if (!obj.is_object())
        return;
    auto rooms = obj.find("roomInfo");
    if (rooms == obj.end() || !rooms->is_object())
        return;
    for (const auto& [key, value] : rooms->items()) {
        // The member's key is not read; the side comes from "gridX" inside the value.
        if (value.is_object())
            floor.roomInfo.push_back(std::make_shared<RoomData>(value));
    }
}

} // namespace

FloorData::FloorData(int number) : floorNumber(number) {}

FloorData::FloorData(const nlohmann::json& parsingTarget) {
    Read(*this, parsingTarget);
}

FloorData::FloorData(const nlohmann::ordered_json& parsingTarget) {
    Read(*this, parsingTarget);
}

nlohmann::ordered_json FloorData::ToJson() const {
    nlohmann::ordered_json rooms = nlohmann::ordered_json::object();
    for (const auto& room : roomInfo) {
        if (room)
            rooms["r" + std::to_string(room->GridX())] = room->ToJson();
    }
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    out["floorNumber"] = floorNumber;
    out["roomInfo"] = std::move(rooms);
    return out;
}

int FloorData::GetRoomIndex(int gridX) const {
    for (std::size_t i = 0; i < roomInfo.size(); ++i) {
        if (roomInfo[i] && roomInfo[i]->GridX() == gridX)
            return static_cast<int>(i);
    }
    return -1;
}

std::shared_ptr<RoomData> FloorData::GetRoomData(engine::Vector2 grid) const {
    // Grid (2, 5) finds the room on side 2, whatever this floor's number is.
    const int index = GetRoomIndex(record_json::Whole(grid.x));
    return index < 0 ? nullptr : roomInfo[static_cast<std::size_t>(index)];
}

void FloorData::SetRoomData(std::shared_ptr<RoomData> roomData) {
    if (!roomData)
        return;
    const int index = GetRoomIndex(roomData->GridX());
    // A replacement takes the old room's position, so the order of first building is kept. Whoever
    // still holds the old pointer keeps the old object.
    if (index < 0)
        roomInfo.push_back(std::move(roomData));
    else
        roomInfo[static_cast<std::size_t>(index)] = std::move(roomData);
}
