/*
 * Prices a model room as the build cost of its place plus the cost of the furniture the player
 * lacks. It first counts copies per item id, then compares each total with the inventory, so the
 * counting must be finished before the comparison starts.
 */
#include "game/tower/model/CreateModelRoomData.h"

#include "game/player/C_Inventory.h"
#include "game/tower/records/RoomData.h"
#include "game/tower/records/TowerData.h"

CreateModelRoomData CreateModelRoomData::Price(const RoomData& room, engine::Vector2 grid,
                                               const TowerData& tower, const C_Inventory* inventory,
                                               const OrderedTable<int, C_ItemStaticInfo>& items) {
    CreateModelRoomData out;
    out.grid = grid;
    out.wallUseAssetType = tower.IsExistRoom(grid) ? AssetType::Gem : AssetType::Coin;
    out.wallPrice = tower.GetCreateRoomPrice(grid);
    for (const C_ItemDynamicInfo& piece : room.itemList) {
        SecureInt& n = out.modelRoomFurnitureList[SecureInt(piece.item_id)];
        n = SecureInt(static_cast<int>(n) + 1);
    }
    for (const auto& [id, copies] : out.modelRoomFurnitureList) {
        const int available = inventory ? inventory->GetAvailableItemCount(id) : 0;
        // A negative available count is treated as zero: 3 copies with 1 available leave 2 to buy,
        // and with -1 available 3, not 4. No inventory at all means every copy is missing.
        const int missing = static_cast<int>(copies) - std::max(available, 0);
        if (missing <= 0)
            continue;
        out.requiredBuyFurnitureList[id] = SecureInt(missing);
        const C_ItemStaticInfo* info = items.Find(static_cast<int>(id));
        if (!info)
            continue;
        (info->buyType == BuyType::Gem ? out.furnitureGemPrice : out.furnitureCoinPrice) +=
            info->price * missing;
    }
    return out;
}
