#pragma once
#include "engine/Engine.h"
#include "engine/render/SelectableObject.h"
#include "game/core/L_Singletone.h"
#include "game/core/data/ItemEnums.h"
#include "game/core/data/WallType.h"
#include "game/tower/records/C_ItemDynamicInfo.h"

class O_GridController;
class O_Item;
class O_Tower;

// Makes the pieces and walls of rooms: stored pieces while a room loads, and a room's wall
// template. A null grid means the edit room.
class S_ItemCreateController : public L_Singletone<S_ItemCreateController> {
public:
    engine::Ref<O_GridController> editRoom;
    engine::Ref<engine::TapSelector> touchSelect;
    engine::Ref<O_Tower> tower; // the lobby's tower, for the structure edit

    // The structure edit of a place: the tower's wall preview starts there.
    void EditWall(engine::Vector2 grid);

    // A stored piece, as a room loads: no selection, no effect, no event. Null (skipped) for an
    // item the table lacks or a layer that is no furniture.
    O_Item* ItemCreate(const C_ItemDynamicInfo& itemData, O_GridController* gridController);
    void WallCreate(WallType wallType, O_GridController* gridController);
    // The furniture component for the layer; null for any other layer.
    O_Item* AddItemCompenent(engine::GameObject* targetObject, ItemLayer itemLayer);

private:
    static engine::Routine PlainLookNextFrame(engine::Ref<O_Item> item);
};
