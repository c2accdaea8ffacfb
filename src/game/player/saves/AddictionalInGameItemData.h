#pragma once
#include <array>
#include <functional>
#include <memory>

#include <nlohmann/json.hpp>

#include "game/core/SecureInt.h"
#include "game/core/board/ItemType.h"
#include "game/core/data/OrderedTable.h"

// The permanent extra in-game items: per item type, how many items every one-off game
// starts with on top of what owned furniture grants. They only grow. Stored under
// "addInGameItems" as {"ai<type>": {"itemType": type, "count": count}, ...}, written whole.
class AddictionalInGameItemData : public std::enable_shared_from_this<AddictionalInGameItemData> {
public:
    using Callback = std::function<void()>;
    using Counts = OrderedTable<ItemType, SecureInt>;

    // Destroy1Block, ChangeColor, BlockShuffle, DestroyAll1Color, Refill; each 0 at first.
    Counts addictionalCount;

    AddictionalInGameItemData();

    // Load: each member sets the count of its "itemType" (a later member of a type wins);
    // members of no known item type are skipped with a log line.
    void SetAddictionalInGameItemData(const nlohmann::json& parsingData);
    static nlohmann::ordered_json ToJson(const Counts& addictionalCount);
    nlohmann::ordered_json ToJson() const;
    int GetCount(ItemType itemType) const;

    // Adds one item of the type, in the database first and then in memory. A second
    // addition made before the first is confirmed builds on it (see RecordWriter). A type
    // outside the five writes nothing.
    void UpdateAddictionalCount(ItemType itemType, Callback callback, bool isSave,
                                Callback failedCallback = nullptr);

private:
    using Plain = std::array<int, 5>; // by ItemType value, 0 to 4
    Plain ToPlain() const;
    static nlohmann::ordered_json ToJson(const Plain& counts);
};
