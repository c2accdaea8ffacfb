/*
 * Keeps two counts per item, owned and not yet placed, in maps where a missing entry reads as
 * zero. A load rebuilds both from the stored object and then takes off the pieces standing in the
 * tower. An addition goes through RecordWriter, and the maps move only inside the callback handed
 * to `stage`. Local moves touch just the not-placed map.
 */
#include "game/player/C_Inventory.h"

#include <limits>
#include <string>

#include "engine/Engine.h"
#include "game/core/VarList.h"
#include "game/player/RecordRead.h"
#include "game/player/RecordWriter.h"
#include "game/tower/records/TowerData.h"

namespace {

// Drops the entry when the result is 0 or less, so a shortfall is not remembered: 1 changed by -3
// erases the entry, and a later +2 gives 2. The sum is a long long so that a count near the int
// limit cannot overflow before the clamp.
void Add(std::map<SecureInt, SecureInt>& counts, int itemId, int change) {
    auto it = counts.find(SecureInt(itemId));
    const long long now = (it == counts.end() ? 0LL : it->second.Value()) + change;
    if (now <= 0) {
        if (it != counts.end())
            counts.erase(it);
        return;
    }
    const int clamped =
        now > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : int(now);
    if (it == counts.end())
        counts.emplace(SecureInt(itemId), SecureInt(clamped));
    else
        it->second = clamped;
}

int Get(const std::map<SecureInt, SecureInt>& counts, int itemId) {
    auto it = counts.find(SecureInt(itemId));
    return it == counts.end() ? 0 : it->second.Value();
}

} // namespace

int C_Inventory::GetHaveItemCount(int itemId) const {
    return Get(haveItemCount, itemId);
}

int C_Inventory::GetAvailableItemCount(int itemId) const {
    return Get(availableItemCount, itemId);
}

void C_Inventory::UpdateInventory(int itemId, int changeCount, Callback callback, bool isSave,
                                  Callback failedCallback) {
    // The callbacks below capture this pointer, which keeps the inventory alive while a write is
    // pending. The object must already be owned by a shared_ptr, or shared_from_this throws.
    auto self = shared_from_this();
    const std::string path = VarList::FBDBInventoryPath() + "i" + std::to_string(itemId);
    RecordWriter::Change<int>(
        path, [self, itemId] { return self->GetHaveItemCount(itemId); },
        [self, path, itemId, changeCount, callback = std::move(callback),
         failedCallback = std::move(failedCallback)](const int& base,
                                                     const RecordWriter::Stager& stage) {
            // Widened before adding, so two ints cannot overflow. A negative sum is still written
            // as it is: base 1 with change -3 writes -2.
            const long long sum = static_cast<long long>(base) + changeCount;
            const int written =
                sum > std::numeric_limits<int>::max()   ? std::numeric_limits<int>::max()
                : sum < std::numeric_limits<int>::min() ? std::numeric_limits<int>::min()
                                                        : static_cast<int>(sum);
            nlohmann::json value = nlohmann::json::object();
            value["itemId"] = itemId;
            value["itemCount"] = written;
            nlohmann::json pairs = nlohmann::json::object();
            pairs[path] = std::move(value);
            stage(
                pairs,
                [self, itemId, changeCount, written, callback] {
                    // The owned count is the written one (held as 0 when below), the
                    // not-placed one grows by the change; entries at 0 or less go.
                    const int owned = written < 0 ? 0 : written;
                    if (owned > 0)
                        self->haveItemCount[SecureInt(itemId)] = owned;
                    else
                        self->haveItemCount.erase(SecureInt(itemId));
                    // Adds the change to the current count instead of deriving it from `written`,
                    // so pieces placed while the write was pending stay counted.
                    Add(self->availableItemCount, itemId, changeCount);
                    if (callback)
                        callback();
                    Debug::Log("Complete update item count.");
                },
                failedCallback);
            return written;
        },
        isSave);
}

void C_Inventory::SetInventory(const nlohmann::json* parsingData, const TowerData& tower) {
    haveItemCount.clear();
    availableItemCount.clear();
    if (parsingData && parsingData->is_object()) {
        for (const auto& [key, member] : parsingData->items()) {
            if (!member.is_object())
                continue;
            const int id = record_read::Whole(member, "itemId");
            const int count = record_read::Whole(member, "itemCount");
            // Filed under the itemId inside the member, not its key; of two members with the same
            // id, the later one stays.
            haveItemCount[SecureInt(id)] = count;
        }
    }
    for (const auto& [id, count] : haveItemCount) {
        if (count.Value() > 0)
            availableItemCount[id] = count;
    }
    // Runs after the copy above, because each placed piece takes one off it: 3 owned with 2 placed
    // leaves 1, and 2 owned with 2 placed leaves no entry.
    for (const auto& floor : tower.floorInfo) {
        for (const auto& room : floor.roomInfo) {
            if (!room)
                continue;
            for (const auto& piece : room->itemList)
                Add(availableItemCount, piece.item_id, -1);
        }
    }
}

void C_Inventory::UpdateAvailableItemCount(int itemId, int changeCount) {
    Add(availableItemCount, itemId, changeCount);
}

void C_Inventory::UpdateAvailableItemCount(const std::map<int, int>& counts) {
    // Replaces the whole map, so an id that is not in `counts` has no copies available afterwards.
    availableItemCount.clear();
    for (const auto& [id, count] : counts)
        availableItemCount[SecureInt(id)] = count;
}
