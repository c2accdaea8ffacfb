/*
 * Lets the finger pick up, drag and turn the selected piece. CheckRightSelectedItem has to run
 * before a drag: it decides whether the finger is on the selection and stores that in
 * isRightSelectItem, without which MoveSelectedItem does nothing. The same answer blocks the
 * camera's rotation, so a drag on the piece does not also turn the view.
 */
#include "game/tower/S_ItemMoveController.h"

#include "engine/render/Camera.h"
#include "engine/render/Physics.h"
#include "game/core/Guard.h"
#include "game/tower/O_GridController.h"
#include "game/tower/O_Item.h"
#include "game/tower/S_InputStateController.h"
#include "game/tower/S_ProjectorController.h"
#include "game/tower/cameras/O_Camera_EditRoom.h"

engine::Camera* S_ItemMoveController::RayCamera() const {
    return Camera ? Camera.get() : engine::Camera::main();
}

void S_ItemMoveController::CheckRightSelectedItem(const engine::Finger& finger) {
    engine::Camera* cam = RayCamera();
    if (!cam) {
        engine::Debug::LogError("Failed to find camera. Either tag your cameras MainCamera, or set "
                                "one in this component.");
        return;
    }
    engine::RaycastHit hit;
    const bool any = engine::Physics::Raycast(cam->ScreenPointToRay(finger.screenPosition), hit,
                                              engine::Physics::Infinity, selectableItemLayerMask);
    O_Item* hitItem = nullptr;
    if (any) {
        hitItem = hit.transform()->gameObject()->GetComponent<O_Item>();
        // A hit on something that is no O_Item leaves both flags as the last check set them; a
        // miss goes on and clears isRightSelectItem.
        if (!hitItem)
            return;
    }
    O_Item* selected = nowSelectItem.get();
    // The null test keeps a miss with nothing selected, null on both sides, from counting as a
    // match.
    const bool onSelected = hitItem && hitItem == selected && selected->layer != ItemLayer::Floor;
    if (O_CameraRotate* rotate = rotateCamera.get())
        rotate->nowPossibleRotate = !onSelected;
    isRightSelectItem = onSelected;
}

void S_ItemMoveController::MoveSelectedItem(const engine::Finger& finger) {
    O_Item* selected = nowSelectItem.get();
    if (!isRightSelectItem || !selected)
        return;
    engine::Camera* cam = RayCamera();
    if (!cam)
        return;
    // The ray tests only the surface the piece belongs on, wall or floor, so objects on other
    // layers do not stop the drag.
    int mask = 0;
    if (nowItemLayer == ItemLayer::AerialFurniture)
        mask = wallLayerMask;
    else if (nowItemLayer == ItemLayer::GroundFurniture)
        mask = floorLayerMask;
    else
        return;
    O_GridController* grid =
        inputStateController ? inputStateController->nowSelectGridController.get() : nullptr;
    ERR_RETURN_IF(!grid, "no room grid to drag on");
    engine::RaycastHit hit;
    if (engine::Physics::Raycast(cam->ScreenPointToRay(finger.screenPosition), hit,
                                 engine::Physics::Infinity, mask))
        grid->GetItemSetPos(hit.point, selected, false);
}

void S_ItemMoveController::RotateItem() {
    O_Item* selected = nowSelectItem.get();
    if (!selected)
        return;
    selected->SetNowDirection(-1);
    O_GridController* grid =
        inputStateController ? inputStateController->nowSelectGridController.get() : nullptr;
    // Comes after the turn, so the shadow is computed with the new direction.
    if (S_ProjectorController* p = grid ? grid->links.projector.get() : nullptr)
        p->ComputeShadowFrame(grid);
}

void S_ItemMoveController::SetNowSelectItem() {
    if (O_Item* item = nowSelectItem.get()) {
        item->SetGeneralMaterial();
        auto* selectable = item->GetComponent<engine::SelectableObject>();
        // The selector is told to let go only while it holds this piece; otherwise the piece is
        // deselected directly and the selector keeps what it has.
        if (touchSelect && touchSelect->selected() == selectable)
            touchSelect->Deselect();
        else if (selectable)
            selectable->Deselect();
    }
    nowSelectItem = nullptr;
}

void S_ItemMoveController::SetNowSelectItem(O_Item* _nowSelectItem) {
    // Stores the piece only: nowItemLayer, which picks the surface to drag on, is not changed
    // here.
    nowSelectItem = _nowSelectItem;
}
