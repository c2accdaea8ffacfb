#include "game/tower/S_ItemCreateController.h"

#include "game/core/CoroutineHandler.h"
#include "game/player/M_DataManager.h"
#include "game/tower/O_GridController.h"
#include "game/tower/O_Item.h"
#include "game/tower/O_Wall.h"
#include "game/tower/S_ProjectorController.h"
#include "game/tower/view/O_Tower.h"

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

O_Item* S_ItemCreateController::ItemCreate(const C_ItemDynamicInfo& itemData,
                                           O_GridController* grid) {
    M_DataManager* data = M_DataManager::Instance();
    const C_ItemStaticInfo* info = data ? data->itemStaticInfo.Find(itemData.item_id) : nullptr;
    if (!info)
        return nullptr;
    if (!grid)
        grid = editRoom.get();
    if (!grid || !info->templatePrefab)
        return nullptr;
    if (info->layer != ItemLayer::GroundFurniture && info->layer != ItemLayer::AerialFurniture)
        return nullptr;
    engine::Transform* parent =
        grid->furnituresParnet ? grid->furnituresParnet.get() : grid->transform();
    engine::GameObject* go = engine::Instantiate(info->templatePrefab, parent);
    O_Item* piece = AddItemCompenent(go, info->layer);
    piece->Init(grid, itemData);
    piece->SetRenderLayer(false);
    grid->AddFurnutureList(piece, true);
    if (S_ProjectorController* p = grid->links.projector.get()) {
        p->RecreateShadowBuffer(grid);
        p->ComputeShadowFrame(grid);
    }
    CoroutineHandler::Start_Coroutine(PlainLookNextFrame(piece));
    return piece;
}

engine::Routine S_ItemCreateController::PlainLookNextFrame(engine::Ref<O_Item> item) {
    co_await engine::WaitForSeconds{0}; // one frame, without ending the host first
    if (item)
        item->SetGeneralMaterial();
    co_await engine::NextFrame{};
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
    grid->wallObject = wall;
    if (wall)
        wall->ControlActiveOuntline(false);
}

void S_ItemCreateController::EditWall(engine::Vector2 grid) {
    if (O_Tower* t = tower.get())
        t->EditWall(grid);
}
