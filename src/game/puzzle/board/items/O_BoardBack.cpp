/*
 * Turns a released tap on the background into one use of the armed shuffle or refill. Update
 * filters out multi-touch, closed input and interface hits, then tests the tapped point for a
 * collider before CheckTouchBoardBack acts.
 */
#include "game/puzzle/board/items/O_BoardBack.h"

#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Physics2D.h"
#include "engine/ui/EventSystem.h"
#include "game/puzzle/board/O_Board.h"
#include "game/puzzle/board/items/BoardItems.h"

bool O_BoardBack::IsPointerOverUIObject() const {
    engine::EventSystem* events = engine::EventSystem::current();
    return events && events->IsPointerOverUI(engine::Input::mousePosition());
}

void O_BoardBack::Update() {
    using engine::Input;
    O_Board* b = board.get();
    if (!b || Input::touchCount() > 1 || !Input::GetMouseButtonUp(0) || !b->IsPossibleTouch() ||
        IsPointerOverUIObject())
        return;
    engine::Camera* cam = engine::Camera::main();
    if (!cam)
        return;
    const engine::Vector2 screen = Input::mousePosition();
    const engine::Vector3 world = cam->ScreenToWorldPoint(engine::Vector3{screen.x, screen.y, 0});
    const int blockLayer = engine::LayerMask::NameToLayer("Block");
    // Clears the block layer's bit, so a block's collider does not count as background. A missing
    // layer gives a negative number, which must not be shifted, so all layers are tested then.
    const int mask = blockLayer >= 0 ? ~(1 << blockLayer) : ~0;
    if (engine::Physics2D::Raycast(world.xy(), engine::Vector2::zero(), 100.0f, mask))
        CheckTouchBoardBack();
}

void O_BoardBack::CheckTouchBoardBack() {
    O_Board* b = board.get();
    if (!b)
        return;
    switch (b->NowItemState()) {
    case ItemType::Refill:
        // Leaving before the report keeps Refill armed and unspent when there is nothing to fill.
        if (BoardItems::IsFullBlock(*b))
            return;
        b->FillEmpty();
        BoardItems::ReportItemUsed(this, ItemType::Refill);
        break;
    case ItemType::BlockShuffle:
        BoardItems::ShuffleBlocks(*b);
        BoardItems::ReportItemUsed(this, ItemType::BlockShuffle);
        break;
    default:
        break;
    }
}
