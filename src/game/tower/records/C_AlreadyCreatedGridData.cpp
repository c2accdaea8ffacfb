/*
 * Keeps a list of tower places and converts it to and from JSON. Both readers share one template
 * that adds place by place through AddAlreadyCreatedGridData, so reading merges into the list
 * instead of replacing it, and a place stored twice is listed once.
 */
#include "game/tower/records/C_AlreadyCreatedGridData.h"

#include <algorithm>
#include <string>

#include "game/tower/records/RecordJson.h"

namespace {

template <class J> void Read(C_AlreadyCreatedGridData& data, const J& obj) {
    if (!obj.is_object())
        return;
    // The member's key is not used; the place comes from its two numbers. A missing number reads
    // 0, so an empty object adds place (0, 0).
    for (const auto& [key, value] : obj.items()) {
        if (!value.is_object())
            continue;
        data.AddAlreadyCreatedGridData(
            engine::Vector2(static_cast<float>(record_json::Whole(value, "gridX")),
                            static_cast<float>(record_json::Whole(value, "gridY"))));
    }
}

} // namespace

void C_AlreadyCreatedGridData::AddAlreadyCreatedGridData(engine::Vector2 grid) {
    if (!IsAlreadyCreatedGrid(grid))
        alreadyCreatedGrids.push_back(grid);
}

bool C_AlreadyCreatedGridData::IsAlreadyCreatedGrid(engine::Vector2 grid) const {
    return std::find(alreadyCreatedGrids.begin(), alreadyCreatedGrids.end(), grid) !=
           alreadyCreatedGrids.end();
}

void C_AlreadyCreatedGridData::SetAlreadyCreatedGridData(const nlohmann::json& parsingData) {
    Read(*this, parsingData);
}

void C_AlreadyCreatedGridData::SetAlreadyCreatedGridData(
    const nlohmann::ordered_json& parsingData) {
    Read(*this, parsingData);
}

nlohmann::ordered_json C_AlreadyCreatedGridData::ToJson() const {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    for (const auto& grid : alreadyCreatedGrids) {
        const int x = record_json::Whole(grid.x);
        const int y = record_json::Whole(grid.y);
        nlohmann::ordered_json place = nlohmann::ordered_json::object();
        place["gridX"] = x;
        place["gridY"] = y;
        // Side 2 on floor 13 gives "ag213". There is no separator, so keys stay distinct only
        // while x has one digit.
        out["ag" + std::to_string(x) + std::to_string(y)] = std::move(place);
    }
    return out;
}
