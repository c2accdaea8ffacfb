/*
 * Keeps the tower record as a list of floors in which the floor numbered k sits at index k, and
 * answers what stands where and what building there costs. Reading, Init and SetRoomData all keep
 * that rule, so lookups index floorInfo directly after a range check. Whether a room already
 * stands at a place decides both the price and the asset it is paid in.
 */
#include "game/tower/records/TowerData.h"

#include <limits>
#include <optional>
#include <string>

#include "game/core/VarList.h"
#include "game/tower/records/RecordJson.h"

namespace {

// The member keys are not consulted: a floor's own floorNumber picks its slot and the member count
// sets the range. With two members numbered 0 and 5, count is 2, so 5 is skipped and slot 1 is
// filled with an empty FloorData(1).
template <class J> void Read(TowerData& tower, const J& obj) {
    if (!obj.is_object() || obj.empty()) {
        tower.Init();
        return;
    }
    const int count = static_cast<int>(obj.size());
    std::vector<std::optional<FloorData>> slots(static_cast<std::size_t>(count));
    for (const auto& [key, value] : obj.items()) {
        if (!value.is_object())
            continue;
        FloorData floor(value);
        if (floor.floorNumber < 0 || floor.floorNumber >= count)
            continue;
        // When two floors carry the same number, the one met later replaces the earlier.
        slots[static_cast<std::size_t>(floor.floorNumber)] = std::move(floor);
    }
    tower.floorInfo.clear();
    tower.floorInfo.reserve(slots.size());
    for (int i = 0; i < count; ++i) {
        auto& slot = slots[static_cast<std::size_t>(i)];
        tower.floorInfo.push_back(slot ? std::move(*slot) : FloorData(i));
    }
}

// (y + 1) * price without overflowing on a corrupt floor number.
int FloorPrice(int gridY) {
    // Widened before the addition, since gridY + 1 would already overflow an int at its largest
    // value. Floor 2 costs 3 * 6000 = 18000; floor 357913 would cost 2147484000 and is cut to the
    // int maximum.
    const long long price =
        (static_cast<long long>(gridY) + 1) * TowerData::newRoomCoinPricePerFloor;
    if (price > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (price < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return static_cast<int>(price);
}

} // namespace

TowerData::TowerData() {
    Init();
}

TowerData::TowerData(const nlohmann::json& parsingTarget) {
    Read(*this, parsingTarget);
}

TowerData::TowerData(const nlohmann::ordered_json& parsingTarget) {
    Read(*this, parsingTarget);
}

void TowerData::Init() {
    floorInfo.clear();
    floorInfo.emplace_back(0);
}

nlohmann::ordered_json TowerData::ToJson() const {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    for (std::size_t i = 0; i < floorInfo.size(); ++i)
        out["f" + std::to_string(i)] = floorInfo[i].ToJson();
    return out;
}

std::shared_ptr<RoomData> TowerData::GetRoomData(engine::Vector2 grid) const {
    const int floor = record_json::Whole(grid.y);
    if (floor < 0 || floor >= static_cast<int>(floorInfo.size()))
        return nullptr;
    return floorInfo[static_cast<std::size_t>(floor)].GetRoomData(grid);
}

bool TowerData::SetRoomData(std::shared_ptr<RoomData> roomData) {
    if (!roomData)
        return false;
    const int floor = roomData->GridY();
    const int floors = static_cast<int>(floorInfo.size());
    if (floor < 0 || floor > floors)
        return false;
    // Appending happens just one past the end, so the new floor's number equals its index. With
    // floors 0 and 1, a room on floor 2 adds that floor.
    if (floor == floors)
        floorInfo.emplace_back(floors);
    floorInfo[static_cast<std::size_t>(floor)].SetRoomData(std::move(roomData));
    return true;
}

std::shared_ptr<RoomData> TowerData::GetTopRoomInFloor(int gridX) const {
    // A floor with a gap on this side is passed over, so the room found can lie below the tower's
    // top floor.
    for (auto floor = floorInfo.rbegin(); floor != floorInfo.rend(); ++floor) {
        const int index = floor->GetRoomIndex(gridX);
        if (index >= 0)
            return floor->roomInfo[static_cast<std::size_t>(index)];
    }
    return nullptr;
}

int TowerData::GetTopFloor() const {
    for (int i = static_cast<int>(floorInfo.size()) - 1; i >= 0; --i) {
        if (!floorInfo[static_cast<std::size_t>(i)].roomInfo.empty())
            return i + 1;
    }
    return 0;
}

int TowerData::GetRoomCountInFloor(int floorNumber) const {
    if (floorNumber < 0 || floorNumber >= static_cast<int>(floorInfo.size()))
        return 0;
    return static_cast<int>(floorInfo[static_cast<std::size_t>(floorNumber)].roomInfo.size());
}

int TowerData::GetTotalRoomCount() const {
    int total = 0;
    for (const auto& floor : floorInfo)
        total += static_cast<int>(floor.roomInfo.size());
    return total;
}

int TowerData::GetFullRoomFloorCount(bool isBigFullFloor) const {
    int count = 0;
    for (const auto& floor : floorInfo) {
        if (GetRoomCountInFloor(floor.floorNumber) <= 3)
            continue;
        if (isBigFullFloor &&
            (static_cast<long long>(floor.floorNumber) + 1) % VarList::bigFullFloorUnit != 0)
            continue;
        ++count;
    }
    return count;
}

int TowerData::GetCreateRoomPrice(engine::Vector2 grid) const {
    // The number means gems or coins by the same test GetCreateRoomUsingAsset makes, so ask both
    // before the room is put in; afterwards both answer for a rebuild.
    return IsExistRoom(grid) ? rebuildRoomGemPrice : GetRequuredCoin(grid);
}

int TowerData::GetRequuredCoin(engine::Vector2 grid) const {
    return FloorPrice(record_json::Whole(grid.y));
}

int TowerData::TotalUsedCoin() const {
    // Two rooms on floor 0 and one on floor 1 give 6000 + 6000 + 12000 = 24000. The sum is kept
    // wide so that it is clamped once, at the end.
    long long total = 0;
    for (const auto& floor : floorInfo) {
        for (const auto& room : floor.roomInfo) {
            if (room)
                total += FloorPrice(room->GridY());
        }
    }
    if (total > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (total < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return static_cast<int>(total);
}

AssetType TowerData::GetCreateRoomUsingAsset(engine::Vector2 grid) const {
    return IsExistRoom(grid) ? AssetType::Gem : AssetType::Coin;
}

bool TowerData::IsExistRoom(engine::Vector2 grid) const {
    return GetRoomData(grid) != nullptr;
}
