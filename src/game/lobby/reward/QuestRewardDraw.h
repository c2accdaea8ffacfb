#pragma once
#include <functional>

#include "game/core/data/C_ItemStaticInfo.h"
#include "game/core/data/OrderedTable.h"

// The draws of the quest reward, through the engine's random source.
namespace QuestRewardDraw {

// A gem amount of the reward table by its weights (100 gems 1 in 326, 5 gems 140 in 326).
int GemAmount();

struct Furniture {
    int itemId = -1;            // -1: no furniture
    bool firstMission = false;  // the first cleared quest's fixed piece
    bool drawnByChance = false; // the 5 in 100 draw came up (even when nothing was left)
};

// The furniture of a reward. Before the first mission is done, the first-mission item
// while the player owns fewer than its maximum; otherwise a 5 in 100 chance, and then
// one coin-bought item weighted by how many more the player may own (maximum - owned),
// in table order. `owned` answers an item's owned count.
Furniture Item(bool isCompletedFirstMission, const OrderedTable<int, C_ItemStaticInfo>& items,
               const std::function<int(int)>& owned);

} // namespace QuestRewardDraw
