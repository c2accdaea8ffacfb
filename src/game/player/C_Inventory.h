#pragma once
#include <functional>
#include <map>
#include <memory>

#include <nlohmann/json.hpp>

#include "game/core/SecureInt.h"

class TowerData;

// The furniture the player owns, and how many of those copies are not yet placed in
// the tower. Owned counts change only when a write is confirmed; the not-placed counts
// also follow the tower's local moves and are rebuilt at every load. Stored under
// "inventory" as {"i<id>": {"itemId": id, "itemCount": count}, ...}.
class C_Inventory : public std::enable_shared_from_this<C_Inventory> {
public:
    using Callback = std::function<void()>;

    // Keys compare by their plain value, so a lookup with a new masked id finds them.
    std::map<SecureInt, SecureInt> haveItemCount;      // owned, placed or not
    std::map<SecureInt, SecureInt> availableItemCount; // owned and not placed

    // Owned copies of an item; 0 when it has no entry.
    int GetHaveItemCount(int itemId) const;
    int GetAvailableItemCount(int itemId) const;

    // Adds copies and writes the new owned count. A second addition made before the
    // first is confirmed builds on it (see RecordWriter). On success the owned count
    // becomes the written one and the not-placed count grows by changeCount.
    void UpdateInventory(int itemId, int changeCount, Callback callback, bool isSave,
                         Callback failedCallback = nullptr);

    // Load: owned counts from the "inventory" object (null or a non-object: nothing
    // owned), then not placed = owned minus the copies placed anywhere in `tower`.
    void SetInventory(const nlohmann::json* parsingData, const TowerData& tower);

    // Local only: nothing is written.
    void UpdateAvailableItemCount(int itemId, int changeCount);
    void UpdateAvailableItemCount(const std::map<int, int>& availableItemCount);
};
