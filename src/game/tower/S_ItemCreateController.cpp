/*
 * Creates, shows and removes the furniture and walls of a room grid. Both ItemCreate overloads
 * look the item up, instantiate its template, add the component for its layer, call Init, put the
 * piece on the grid and refresh the shadow; the player's path adds an effect and the selection.
 * Removal with an effect runs through ItemDisappear and ends in the immediate ItemRemove, so the
 * event, the list and the shadow are handled in one place. The routines hold their piece by a Ref
 * and test it again after a wait.
 */
#include "game/tower/S_ItemCreateController.h"

#include "engine/render/Camera.h"
#include "game/core/CoroutineHandler.h"
#include "game/core/EventManager.h"
#include "game/core/Guard.h"
#include "game/player/M_DataManager.h"
#include "game/tower/O_GridController.h"
#include "game/tower/O_Item.h"
#include "game/tower/O_Wall.h"
#include "game/tower/S_ItemMoveController.h"
#include "game/tower/S_ProjectorController.h"
#include "game/tower/view/O_Tower.h"

using engine::Vector3;

namespace {

// Called after the grid's piece list changes, so that the shadow is worked out for the current
// pieces; the buffer is renewed before the frame is computed. A null grid or an empty projector
// link does nothing.
void RefreshShadow(O_GridController* grid) {
    if (S_ProjectorController* p = grid ? grid->links.projector.get() : nullptr) {
        p->RecreateShadowBuffer(grid);
        p->ComputeShadowFrame(grid);
    }
}

bool IsFurniture(ItemLayer layer) {
    return layer == ItemLayer::GroundFurniture || layer == ItemLayer::AerialFurniture;
}

} // namespace

O_Item* S_ItemCreateController::AddItemCompenent(engine::GameObject* target, ItemLayer itemLayer) {
    if (!target)
        return nullptr;
    switch (itemLayer) {
    case ItemLayer::GroundFurniture:
        return target->AddComponent<O_Item_Furniture_GroundFurniture>();
    case ItemLayer::AerialFurniture:
        return target->AddComponent<O_Item_Furniture_AerialFurniture>();
    default:
        return nullptr;
    }
}

std::optional<Vector3> S_ItemCreateController::StartCell(ItemLayer layer,
                                                         const O_GridController& grid) {
    // The cells agree with the aerial SetPos: the right wall pins x, so x starts at 0, and the
    // left wall pins z. The right wall wins when a room has both, and isImpossibleWall is tested
    // before either.
    if (layer == ItemLayer::AerialFurniture) {
        if (grid.isImpossibleWall)
            return Vector3{15, 7, 15};
        if (grid.isExistRightWall)
            return Vector3{0, 7, 7};
        if (grid.isExistLeftWall)
            return Vector3{7, 7, 0};
        return std::nullopt;
    }
    if (layer == ItemLayer::GroundFurniture && grid.isExistBottomWall)
        return Vector3{7, 0, 7};
    return std::nullopt;
}

O_Item* S_ItemCreateController::ItemCreate(int itemId, O_GridController* grid) {
    if (!grid)
        grid = editRoom.get();
    ERR_RETURN_IF(!grid, "no edit room to create in", nullptr);
    // The piece it replaces goes at once (its count comes back before the new one's drops),
    // without letting go through the touch layer: the new piece is selected a frame later.
    if (S_ItemMoveController* move = itemMove.get())
        if (O_Item* selected = move->nowSelectItem.get()) {
            move->nowSelectItem = nullptr;
            move->nowItemLayer = ItemLayer::EMPTY;
            ItemRemove(selected, nullptr);
        }
    M_DataManager* data = M_DataManager::Instance();
    const C_ItemStaticInfo* info = data ? data->itemStaticInfo.Find(itemId) : nullptr;
    // Just the two layers AddItemCompenent knows get past this, so the component made below is not
    // null and needs no test.
    if (!info || !info->templatePrefab || !IsFurniture(info->layer))
        return nullptr;
    const std::optional<Vector3> start = StartCell(info->layer, *grid);
    if (!start)
        return nullptr;
    engine::Transform* parent =
        grid->furnituresParnet ? grid->furnituresParnet.get() : grid->transform();
    engine::GameObject* go = engine::Instantiate(info->templatePrefab, parent);
    O_Item* piece = AddItemCompenent(go, info->layer);
    piece->Init(grid, itemId, *start);
    piece->SetRenderLayer(false);
    grid->AddFurnutureList(piece, false);
    StartCoroutine(CreateEffect(piece));
    RefreshShadow(grid);
    StartCoroutine(SelectNextFrame(piece));
    return piece;
}

engine::Routine S_ItemCreateController::CreateEffect(engine::Ref<O_Item> item) {
    co_await engine::NextFrame{};
    O_Item* piece = item.get();
    if (!piece)
        co_return;
    // Starts the collision test for the new piece, so a start cell that is already taken shows in
    // its colour.
    piece->SetMoveMaterial();
    SpawnParticle(createItemParticle, piece);
    engine::Transform* t = piece->transform();
    // Both tweens carry the transform as their target, which lets ItemDisappear stop them with
    // Kill when the piece is removed in mid-hop.
    engine::Tween::PunchRotation(t, {5, 5, 0}, 0.3f, 10, 1).SetTarget(t);
    engine::Tween::LocalJump(t, t->localPosition(), 3, 1, 0.3f).SetTarget(t);
}

engine::Routine S_ItemCreateController::SelectNextFrame(engine::Ref<O_Item> item) {
    co_await engine::NextFrame{};
    O_Item* piece = item.get();
    if (!piece || !touchSelect)
        co_return;
    touchSelect->Select(piece->GetComponent<engine::SelectableObject>(), nullptr);
}

void S_ItemCreateController::SpawnParticle(const engine::PrefabFactory& particle, O_Item* item) {
    engine::Camera* cam = engine::Camera::main();
    if (!particle || !cam || !item)
        return;
    const Vector3 from = cam->transform()->position(), to = item->transform()->position();
    engine::GameObject* go = engine::Instantiate(particle);
    // With the camera at z 0 and a piece of height 2 at z 10, the effect sits at z 8, raised by 1.
    go->transform()->SetPosition(from + (to - from) * 0.8f +
                                 Vector3{0, item->objectSize.y * 0.5f, 0});
    engine::Destroy(go, 2);
}

O_Item* S_ItemCreateController::ItemCreate(const C_ItemDynamicInfo& itemData,
                                           O_GridController* grid) {
    M_DataManager* data = M_DataManager::Instance();
    const C_ItemStaticInfo* info = data ? data->itemStaticInfo.Find(itemData.item_id) : nullptr;
    if (!info)
        return nullptr;
    if (!grid)
        grid = editRoom.get();
    if (!grid || !info->templatePrefab || !IsFurniture(info->layer))
        return nullptr;
    engine::Transform* parent =
        grid->furnituresParnet ? grid->furnituresParnet.get() : grid->transform();
    engine::GameObject* go = engine::Instantiate(info->templatePrefab, parent);
    O_Item* piece = AddItemCompenent(go, info->layer);
    piece->Init(grid, itemData);
    piece->SetRenderLayer(false);
    grid->AddFurnutureList(piece, true);
    RefreshShadow(grid);
    // Init starts the collision colouring for a piece stored with a direction other than 0, and
    // that runs at the end of this frame; the plain look is set in the next one, after it.
    CoroutineHandler::Start_Coroutine(PlainLookNextFrame(piece));
    return piece;
}

engine::Routine S_ItemCreateController::PlainLookNextFrame(engine::Ref<O_Item> item) {
    co_await engine::WaitForSeconds{0}; // one frame, without ending the host first
    if (item)
        item->SetGeneralMaterial();
    co_await engine::NextFrame{};
}

void S_ItemCreateController::ItemRemove(O_Item* item, O_GridController* grid) {
    // A piece already on its way out (two removals in one frame) is counted back once.
    if (!item || item->gameObject()->IsDestroyRequested())
        return;
    if (!grid)
        grid = editRoom.get();
    if (!grid)
        return;
    // Posted while the piece is still on the grid and not yet destroyed, so listeners can still
    // find it there.
    if (auto* bus = VarnelLibrary::EventSystem::EventManager::Instance())
        bus->PostNotification<EVENT_TYPE::REMOVE_ITEM_IN_ROOM>(this, item->id);
    grid->RemoveFurnutureList(item);
    engine::Destroy(item->gameObject());
    RefreshShadow(grid);
}

void S_ItemCreateController::ItemRemove(O_GridController* grid) {
    S_ItemMoveController* move = itemMove.get();
    O_Item* selected = move ? move->nowSelectItem.get() : nullptr;
    if (!selected)
        return;
    StartCoroutine(ItemDisappear(selected, grid));
}

void S_ItemCreateController::ClearRoom() {
    O_GridController* grid = editRoom.get();
    if (!grid)
        return;
    // A copy, because the grid's list may change while the effects are being started.
    const std::vector<engine::Ref<O_Item>> pieces = grid->itemList;
    for (const engine::Ref<O_Item>& piece : pieces)
        if (piece)
            StartCoroutine(ItemDisappear(piece, nullptr));
}

engine::Routine S_ItemCreateController::ItemDisappear(engine::Ref<O_Item> item,
                                                      engine::Ref<O_GridController> grid) {
    // A disabled piece is already disappearing.
    if (!item || !item->enabled())
        co_return;
    ++removing_;
    // Lets go of the current selection, whichever piece that is; clearing a whole room drops it
    // with the first piece.
    if (S_ItemMoveController* move = itemMove.get())
        move->SetNowSelectItem();
    if (O_Item* piece = item.get()) {
        piece->SetGeneralMaterial();
        // Marks the piece for the test at the top, so a second removal request during the effect
        // ends at once and the piece is counted a single time.
        piece->SetEnabled(false);
        engine::Tween::Kill(piece->transform());
        engine::Tween::PunchRotation(piece->transform(), {5, 5, 0}, 0.3f, 10, 1)
            .SetTarget(piece->transform());
    }
    // The two waits of 0.2 add up to kDisappearSeconds, 0.4, and have to change together with it.
    co_await engine::WaitForSeconds{0.2f};
    if (O_Item* piece = item.get()) {
        SpawnParticle(removeItemParticle, piece);
        // The shake lasts 0.3 but only 0.2 has passed, so it is stopped before the shrinking
        // starts.
        engine::Tween::Kill(piece->transform());
        engine::Tween::Scale(piece->transform(), 0.0f, 0.2f)
            .SetEase(engine::Ease::InBack)
            .SetTarget(piece->transform());
    }
    co_await engine::WaitForSeconds{0.2f};
    // Lowered before the removal, so a listener of the event no longer finds this piece in
    // RemovingCount. A null grid is resolved only now, to the edit room of this moment, and a
    // piece destroyed meanwhile makes ItemRemove return at once.
    --removing_;
    ItemRemove(item.get(), grid.get());
}

void S_ItemCreateController::WallCreate(WallType wallType, O_GridController* grid) {
    if (!grid)
        grid = editRoom.get();
    if (!grid)
        return;
    if (grid->wallObject) {
        engine::Destroy(grid->wallObject->gameObject());
        grid->wallObject = nullptr;
    }
    engine::Transform* parent = grid->wallParnet ? grid->wallParnet.get() : grid->transform();
    O_Wall* wall = O_Wall::Make(wallType, parent);
    // Make gives null for a layout without a template; the room then has no wall object, since the
    // old one is already gone.
    grid->wallObject = wall;
    if (wall)
        wall->ControlActiveOuntline(false);
}

void S_ItemCreateController::EditWall(engine::Vector2 grid) {
    if (O_Tower* t = tower.get())
        t->EditWall(grid);
}

void S_ItemCreateController::EditModelRoom(engine::Vector2 grid) {
    if (O_Tower* t = tower.get())
        t->EditModelRoom(grid);
}
