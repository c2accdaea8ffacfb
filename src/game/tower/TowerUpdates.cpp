/*
 * Writes rooms, a cleared tower and created grid places by building a JSON object of path and
 * value pairs and staging it with RecordWriter. The record in memory changes in the success
 * callback, not at the call, so until then it still shows the old state. The caller's callback
 * runs after that change and can read the new state. With isSave false the pairs are staged
 * without a Save from here.
 */
#include "game/tower/TowerUpdates.h"

#include "engine/Engine.h"
#include "game/core/VarList.h"
#include "game/player/C_DBUser.h"
#include "game/player/C_Inventory.h"
#include "game/player/M_DataManager.h"
#include "game/player/RecordWriter.h"
#include "game/tower/records/C_AlreadyCreatedGridData.h"
#include "game/tower/records/RecordJson.h"
#include "game/tower/records/TowerData.h"

namespace {

// A record reached from a success callback: held strongly when a shared_ptr owns it (so
// a record replaced meanwhile still takes its own write), else by address.
template <class T> class Holder {
public:
    // weak_from_this gives an empty pointer when no shared_ptr owns the record. The plain address
    // is then kept, and such a record has to outlive the pending write.
    explicit Holder(T* record) : shared_(record->weak_from_this().lock()) {
        if (!shared_)
            raw_ = record;
    }
    T* get() const { return shared_ ? shared_.get() : raw_; }

private:
    std::shared_ptr<T> shared_;
    T* raw_ = nullptr;
};

// Going through a whole number keeps decimals out of the paths: 3.0f gives "3", where
// std::to_string on the float would give "3.000000".
std::string Num(float v) {
    return std::to_string(record_json::Whole(v));
}

} // namespace

namespace tower_updates {

// The floor comes from y and the room from x, so grid (2, 5) ends in "f5/roomInfo/r2".
std::string RoomPath(engine::Vector2 grid) {
    return VarList::FBDBTowerPath() + "f" + Num(grid.y) + "/roomInfo/r" + Num(grid.x);
}

std::string FloorNumberPath(engine::Vector2 grid) {
    return VarList::FBDBTowerPath() + "f" + Num(grid.y) + "/floorNumber";
}

// Here x comes first: grid (3, 4) ends in "ag34".
std::string AlreadyCreatedGridPath(engine::Vector2 grid) {
    return VarList::FBDBAlreadyCreatedGridPath() + "ag" + Num(grid.x) + Num(grid.y);
}

} // namespace tower_updates

void TowerData::UpdateTowerData(std::shared_ptr<RoomData> roomData, Callback callback, bool isSave,
                                Callback failedCallback) {
    // Without a room nothing is staged or saved, and neither callback is called.
    if (!roomData)
        return;
    nlohmann::json pairs = nlohmann::json::object();
    // The JSON is taken now, while the success callback puts the shared room object itself into
    // the tower. A change made to the room in between reaches memory but not this write.
    pairs[tower_updates::RoomPath(roomData->grid)] = roomData->ToJson();
    pairs[tower_updates::FloorNumberPath(roomData->grid)] = roomData->GridY();
    Holder<TowerData> self(this);
    RecordWriter::Stage(
        pairs,
        [self, roomData, callback = std::move(callback)] {
            if (TowerData* tower = self.get())
                tower->SetRoomData(roomData);
            if (callback)
                callback();
            Debug::Log("Complete update tower.");
        },
        std::move(failedCallback));
    if (isSave)
        RecordWriter::Save();
}

void TowerData::UpdateTowerClear(Callback callback, bool isSave, Callback failedCallback) {
    nlohmann::json pairs = nlohmann::json::object();
    // A freshly constructed tower supplies the value for the whole tower path, so this tower's own
    // content stays untouched until the write succeeds.
    pairs[VarList::FBDBTowerPath()] = TowerData().ToJson();
    Holder<TowerData> self(this);
    RecordWriter::Stage(
        pairs,
        [self, callback = std::move(callback)] {
            if (TowerData* tower = self.get()) {
                // The user is looked up when the write succeeds, not when it was staged. Without a
                // user or inventory the tower is still reset, but no pieces are given back.
                C_DBUser* user = M_DataManager::CurrentUser();
                if (user && user->inventory) {
                    // Each placed piece returns one to its item's available count, so two pieces
                    // with the same item_id add 2. This has to come before Init, because the loop
                    // reads the rooms that the reset is about to clear.
                    for (const auto& floor : tower->floorInfo)
                        for (const auto& room : floor.roomInfo)
                            if (room)
                                for (const auto& piece : room->itemList)
                                    user->inventory->UpdateAvailableItemCount(piece.item_id, 1);
                }
                tower->Init();
            }
            if (callback)
                callback();
            Debug::Log("Complete clear tower.");
        },
        std::move(failedCallback));
    if (isSave)
        RecordWriter::Save();
}

void C_AlreadyCreatedGridData::UpdateAlreadyCreatedGridData(engine::Vector2 grid,
                                                            std::function<void()> callback,
                                                            bool isSave,
                                                            std::function<void()> failedCallback) {
    // The same rounding as in the path, so the stored gridX and gridY agree with the key they are
    // filed under.
    const int x = record_json::Whole(grid.x);
    const int y = record_json::Whole(grid.y);
    nlohmann::json place = nlohmann::json::object();
    place["gridX"] = x;
    place["gridY"] = y;
    nlohmann::json pairs = nlohmann::json::object();
    pairs[tower_updates::AlreadyCreatedGridPath(grid)] = std::move(place);
    Holder<C_AlreadyCreatedGridData> self(this);
    RecordWriter::Stage(
        pairs,
        [self, grid, callback = std::move(callback)] {
            if (C_AlreadyCreatedGridData* places = self.get())
                places->AddAlreadyCreatedGridData(grid);
            if (callback)
                callback();
            Debug::Log("Complete update AlreadyCreatedGridData.");
        },
        std::move(failedCallback));
    if (isSave)
        RecordWriter::Save();
}
