#pragma once
#include "engine/Engine.h"
#include "engine/input/Finger.h"
#include "engine/render/SelectableObject.h"
#include "game/core/L_Singletone.h"
#include "game/core/data/ItemEnums.h"

class O_CameraRotate;
class O_Item;
class S_InputStateController;

// Holds the selected piece of the room editor and drags it. The touch layer calls
// CheckRightSelectedItem when a finger goes down: a press on the selected piece turns the
// camera's orbit off and lets the same finger's updates (MoveSelectedItem) move the piece cell
// by cell along the floor or the walls; a press on nothing or on another piece gives the finger
// back to the orbit. A press on a collider that carries no furniture keeps the last decision.
class S_ItemMoveController : public L_Singletone<S_ItemMoveController> {
public:
    engine::Ref<engine::TapSelector> touchSelect;
    engine::Ref<O_CameraRotate> rotateCamera;
    int selectableItemLayerMask = ~(1 << 2);
    bool isRightSelectItem = false;
    engine::Ref<engine::Camera> Camera; // null: the main camera
    int floorLayerMask = 0, wallLayerMask = 0;
    ItemLayer nowItemLayer = ItemLayer::EMPTY;
    engine::Ref<S_InputStateController> inputStateController; // set by the scene builder
    engine::Ref<O_Item> nowSelectItem;

    void CheckRightSelectedItem(const engine::Finger& finger);
    void MoveSelectedItem(const engine::Finger& finger);
    // The next quarter turn of the selected piece; nothing without one.
    void RotateItem();
    // Lets go of the selected piece: its plain look, deselected in the touch layer (whose
    // deselect event reaches the piece once), then none is held.
    void SetNowSelectItem();
    // Holds the piece without any effect.
    void SetNowSelectItem(O_Item* _nowSelectItem);
    void SetNowItemLayer(ItemLayer _layer) { nowItemLayer = _layer; }

private:
    engine::Camera* RayCamera() const;
};
