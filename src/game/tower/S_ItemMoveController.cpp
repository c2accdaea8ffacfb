#include "game/tower/S_ItemMoveController.h"

#include "game/tower/O_Item.h"
#include "game/tower/S_InputStateController.h"

void S_ItemMoveController::SetNowSelectItem() {
    if (O_Item* item = nowSelectItem.get()) {
        item->SetGeneralMaterial();
        auto* selectable = item->GetComponent<engine::SelectableObject>();
        if (touchSelect && touchSelect->selected() == selectable)
            touchSelect->Deselect();
        else if (selectable)
            selectable->Deselect();
    }
    nowSelectItem = nullptr;
}
