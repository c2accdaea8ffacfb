/*
 * Converts one room between its record and JSON. Both JSON constructors share Read, which falls
 * back to defaults for what is missing or of the wrong type, so a damaged value gives a poorer
 * room rather than an error.
 */
#include "game/tower/records/RoomData.h"

#include "game/tower/records/RecordJson.h"

namespace {

template <class J> void Read(RoomData& room, const J& obj) {
    room.grid = engine::Vector2(static_cast<float>(record_json::Whole(obj, "gridX")),
                                static_cast<float>(record_json::Whole(obj, "gridY")));
    const double wall = record_json::Number(obj, "wallType");
    // NaN stands for a missing number and is tested first, because fmin would turn it into 1e6.
    // The limits keep the cast in range: 1e30 becomes 1000000 and -7 becomes -1 before
    // WallTypeFromNumber sees them.
    room.wallType =
        std::isnan(wall)
            ? WallType::None
            : WallTypeFromNumber(static_cast<long long>(std::fmax(-1.0, std::fmin(wall, 1e6))));
    // A value that is no object has by now been given place (0, 0) and layout None.
    if (!obj.is_object())
        return;
    auto items = obj.find("itemInfo");
    if (items == obj.end() || !items->is_array())
        return;
    for (const auto& element : *items) {
        // Refused pieces close up, so an index in itemList can be lower than the one in the stored
        // array.
        if (auto info = C_ItemDynamicInfo::Parse(element))
            room.itemList.push_back(std::move(*info));
    }
}

} // namespace

RoomData::RoomData(engine::Vector2 g, WallType w) : grid(g), wallType(w) {}

RoomData::RoomData(engine::Vector2 g, std::vector<C_ItemDynamicInfo> items, WallType w)
    : grid(g), itemList(std::move(items)), wallType(w) {}

RoomData::RoomData(const nlohmann::json& parsingTarget) {
    Read(*this, parsingTarget);
}

RoomData::RoomData(const nlohmann::ordered_json& parsingTarget) {
    Read(*this, parsingTarget);
}

nlohmann::ordered_json RoomData::ToJson() const {
    nlohmann::ordered_json items = nlohmann::ordered_json::array();
    for (const auto& item : itemList)
        items.push_back(item.ToJson());
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    out["gridX"] = GridX();
    out["gridY"] = GridY();
    out["wallType"] = static_cast<int>(wallType);
    out["itemInfo"] = std::move(items);
    return out;
}

int RoomData::GridX() const {
    return record_json::Whole(grid.x);
}

int RoomData::GridY() const {
    return record_json::Whole(grid.y);
}
