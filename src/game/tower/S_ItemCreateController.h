#pragma once
#include <optional>

#include "engine/Engine.h"
#include "engine/render/SelectableObject.h"
#include "game/core/L_Singletone.h"
#include "game/core/data/ItemEnums.h"
#include "game/core/data/WallType.h"
#include "game/tower/records/C_ItemDynamicInfo.h"

class O_GridController;
class O_Item;
class O_Tower;
class S_ItemMoveController;

// Makes and removes the pieces and walls of rooms: stored pieces while a room loads, pieces
// the player takes from the furniture list (selected a frame later, with a little hop), their
// removal with a short effect, and a room's wall template. A null grid means the edit room.
class S_ItemCreateController : public L_Singletone<S_ItemCreateController> {
public:
    static constexpr float kDisappearSeconds = 0.4f; // the removal effect, to the piece's end

    engine::Ref<O_GridController> editRoom;
    engine::Ref<engine::TapSelector> touchSelect;
    engine::Ref<O_Tower> tower;                 // the lobby's tower, for the structure edit
    engine::Ref<S_ItemMoveController> itemMove; // the selected piece; set by the scene
    engine::PrefabFactory createItemParticle, removeItemParticle;

    // The structure and model-room edits of a place: the tower's previews start there.
    void EditWall(engine::Vector2 grid);
    void EditModelRoom(engine::Vector2 grid);

    // A new piece of the item at its start cell, replacing the selected piece (removed at once,
    // with its REMOVE event); null when the room lacks the wall or floor the item needs. The
    // caller posts CREATE_ITEM_IN_ROOM for a piece that came back.
    O_Item* ItemCreate(int itemId, O_GridController* gridController);
    // A stored piece, as a room loads: no selection, no effect, no event. Null (skipped) for an
    // item the table lacks or a layer that is no furniture.
    O_Item* ItemCreate(const C_ItemDynamicInfo& itemData, O_GridController* gridController);
    // At once: posts REMOVE_ITEM_IN_ROOM, takes the piece off the grid and destroys it.
    void ItemRemove(O_Item* item, O_GridController* gridController);
    // The selected piece, with its effect; nothing when none is selected.
    void ItemRemove(O_GridController* gridController);
    // Every piece of the edit room, each with its effect.
    void ClearRoom();
    void WallCreate(WallType wallType, O_GridController* gridController);
    // The furniture component for the layer; null for any other layer.
    O_Item* AddItemCompenent(engine::GameObject* targetObject, ItemLayer itemLayer);

    // Where a new piece of the layer starts in the grid; none when the grid cannot take it.
    static std::optional<engine::Vector3> StartCell(ItemLayer layer, const O_GridController& grid);
    // Removal effects still running: their pieces are on the grid until they end.
    int RemovingCount() const { return removing_; }

private:
    static engine::Routine PlainLookNextFrame(engine::Ref<O_Item> item);
    engine::Routine CreateEffect(engine::Ref<O_Item> item);
    engine::Routine SelectNextFrame(engine::Ref<O_Item> item);
    engine::Routine ItemDisappear(engine::Ref<O_Item> item, engine::Ref<O_GridController> grid);
    // The effect's place: 80 % of the way from the main camera to the piece, raised by half
    // the piece's height.
    void SpawnParticle(const engine::PrefabFactory& particle, O_Item* item);

    int removing_ = 0;
};
