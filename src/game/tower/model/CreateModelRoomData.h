#pragma once
#include <functional>
#include <map>

#include "engine/Math.h"
#include "game/core/AssetType.h"
#include "game/core/SecureInt.h"
#include "game/core/data/C_ItemStaticInfo.h"
#include "game/core/data/OrderedTable.h"

class C_Inventory;
class RoomData;
class TowerData;

// What the "CreateModelRoom" pop-up is opened with: the price of a model room at a place, as
// the build price of the place plus the copies of its furniture the player cannot take from
// what is owned and not placed.
struct CreateModelRoomData {
    engine::Vector2 grid;
    std::map<SecureInt, SecureInt> modelRoomFurnitureList;   // id → copies in the room
    std::map<SecureInt, SecureInt> requiredBuyFurnitureList; // id → copies to buy (> 0)
    AssetType wallUseAssetType = AssetType::Coin;
    int wallPrice = 0;
    int furnitureCoinPrice = 0;
    int furnitureGemPrice = 0;
    std::function<void()> callback; // after the purchase is saved

    int CoinTotal() const {
        return furnitureCoinPrice + (wallUseAssetType == AssetType::Coin ? wallPrice : 0);
    }
    int GemTotal() const {
        return furnitureGemPrice + (wallUseAssetType == AssetType::Gem ? wallPrice : 0);
    }

    // Prices `room` at `grid`: 100 gems where a room stands, else the floor's coin price; the
    // furniture missing from `inventory`'s not-placed counts at the item table's prices.
    static CreateModelRoomData Price(const RoomData& room, engine::Vector2 grid,
                                     const TowerData& tower, const C_Inventory* inventory,
                                     const OrderedTable<int, C_ItemStaticInfo>& items);
};
