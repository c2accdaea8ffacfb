#pragma once
#include "engine/Engine.h"
#include "engine/render/SelectableObject.h"
#include "game/core/L_Singletone.h"
#include "game/core/data/ItemEnums.h"

class O_Item;
class S_InputStateController;

// Holds the selected piece of the room editor.
class S_ItemMoveController : public L_Singletone<S_ItemMoveController> {
public:
    engine::Ref<engine::TapSelector> touchSelect;
    ItemLayer nowItemLayer = ItemLayer::EMPTY;
    engine::Ref<S_InputStateController> inputStateController; // set by the scene builder
    engine::Ref<O_Item> nowSelectItem;

    // Lets go of the selected piece: its plain look, deselected in the touch layer (whose
    // deselect event reaches the piece once), then none is held.
    void SetNowSelectItem();
};
