/*
 * Turns a model room's stored text into a RoomData, parsing it anew on each call so that the rooms
 * made from it share nothing.
 */
#include "game/tower/records/C_ModelRoomData.h"

#include <nlohmann/json.hpp>

C_ModelRoomData::C_ModelRoomData(int i, std::string t, std::string d,
                                 std::optional<engine::SpriteInfo> thumb)
    : id(i), title(std::move(t)), data(std::move(d)), thumbnail(std::move(thumb)) {}

std::shared_ptr<RoomData> C_ModelRoomData::ToRoomData(engine::Vector2 grid) const {
    auto doc = nlohmann::ordered_json::parse(data, nullptr, false);
    auto room = doc.is_object() ? std::make_shared<RoomData>(doc) : std::make_shared<RoomData>();
    // Set after parsing, so it replaces the place read from the text.
    room->grid = grid;
    return room;
}

std::string C_ModelRoomData::ThumbnailName(int id) {
    return "ModelRoom_" + std::to_string(id);
}
