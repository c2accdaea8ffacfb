#pragma once
#include <functional>
#include <memory>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Math.h"
#include "game/core/AssetType.h"
#include "game/tower/records/FloorData.h"

// The player's tower: its floors, each floor's rooms, each room's furniture. Stored
// under "building" as {"f<index>": floor, ...}; a fresh tower is
// {"f0": {"floorNumber": 0, "roomInfo": {}}}.
//
// A place `grid` is (x = side 0 to 3, y = floor number); components are cut toward
// zero wherever they are used as whole numbers.
class TowerData : public std::enable_shared_from_this<TowerData> {
public:
    static constexpr int newRoomCoinPricePerFloor = 6000; // floor y costs (y + 1) times this
    static constexpr int rebuildRoomGemPrice = 100;

    std::vector<FloorData> floorInfo; // the floor numbered k at index k

    // A fresh tower: floor 0 without rooms.
    TowerData();
    // Reads a "building" object. Floors go to the index their "floorNumber" gives;
    // one numbered outside 0 to (member count - 1) is skipped and a slot left empty
    // holds an empty floor of its number. Null, an empty object or any other
    // non-object reads as a fresh tower, so a tower always has floor 0.
    explicit TowerData(const nlohmann::json& parsingTarget);
    explicit TowerData(const nlohmann::ordered_json& parsingTarget);

    void Init();
    nlohmann::ordered_json ToJson() const;

    // The room at `grid`, or null (no such floor, or no room on that side).
    std::shared_ptr<RoomData> GetRoomData(engine::Vector2 grid) const;
    // Puts a room in: a room one floor above the last adds that floor first; a room
    // further up (or below floor 0) is not put in. Returns whether it was.
    bool SetRoomData(std::shared_ptr<RoomData> roomData);

    // The room on side gridX of the highest floor that has one, or null.
    std::shared_ptr<RoomData> GetTopRoomInFloor(int gridX) const;
    // 1 + the index of the highest floor with a room; 0 when no floor has one.
    int GetTopFloor() const;
    int GetRoomCountInFloor(int floorNumber) const;
    int GetTotalRoomCount() const;
    // Floors with all four sides built; with isBigFullFloor only those whose
    // (number + 1) is a multiple of VarList::bigFullFloorUnit.
    int GetFullRoomFloorCount(bool isBigFullFloor) const;

    // 100 (gems) to rebuild a standing room, else the new-room coin price.
    int GetCreateRoomPrice(engine::Vector2 grid) const;
    // (gridY + 1) * 6000, whether or not a room stands there.
    int GetRequuredCoin(engine::Vector2 grid) const;
    // Every room at its floor's new-room price, however it was paid for.
    int TotalUsedCoin() const;
    AssetType GetCreateRoomUsingAsset(engine::Vector2 grid) const;
    bool IsExistRoom(engine::Vector2 grid) const;

    // Writes through the save facade (the player's tower); the tower in memory changes
    // only when the save succeeds, then `callback` runs. `failedCallback` runs when the
    // batch fails or times out. A tower held by a shared_ptr stays alive for its writes;
    // any other must outlive them.
    using Callback = std::function<void()>;
    // Stages the room at ".../f<gridY>/roomInfo/r<gridX>" and the floor's
    // ".../f<gridY>/floorNumber"; on success the room is put in (SetRoomData).
    void UpdateTowerData(std::shared_ptr<RoomData> roomData, Callback callback, bool isSave,
                         Callback failedCallback = nullptr);
    // Stages a fresh tower for the whole "building"; on success every placed piece counts
    // as available again in the player's inventory and the tower is Init().
    void UpdateTowerClear(Callback callback, bool isSave, Callback failedCallback = nullptr);
};
