/*
 * Builds the room objects of one floor from its record and keeps them in roomList by side. Init
 * creates the rooms through CreateRoom, and later lookups, updates and outlines go through that
 * map. The two icon slots hold icons handed in by the caller; a floor fills them when icons are
 * shown and lets go of them when they are hidden.
 */
#include "game/tower/view/O_Floor.h"

#include "game/tower/O_GridController.h"
#include "game/tower/O_Wall.h"
#include "game/tower/view/UI_TowerEditIcon.h"

void O_Floor::Init(const FloorData& floorData) {
    if (projectorObject)
        projectorObject->SetActive(!floorData.roomInfo.empty());
    if (drawTargetObject && drawTarget)
        drawTargetObject->casterRoot = drawTarget.get();
    floorNumber = floorData.floorNumber;
    for (const auto& room : floorData.roomInfo)
        if (room)
            CreateRoom(*room);
}

// Also serves to replace a room: the new object is made first, then the one listed for the same
// side is destroyed and its entry overwritten. Returns null without a template or when the
// template has no O_GridController.
O_GridController* O_Floor::CreateRoom(const RoomData& roomData) {
    if (!roomPrefab)
        return nullptr;
    // Init switches the projector off for a floor without rooms, so the first room added later has
    // to switch it on again.
    if (projectorObject)
        projectorObject->SetActive(true);
    engine::Transform* parent = roomParent ? roomParent.get() : transform();
    engine::GameObject* go = engine::Instantiate(roomPrefab, parent);
    go->transform()->SetLocalPosition(engine::Vector3::zero());
    auto* grid = go->GetComponent<O_GridController>();
    if (!grid)
        return nullptr;
    grid->links = roomLinks;
    const int gridX = roomData.GridX();
    if (auto old = roomList.find(gridX); old != roomList.end() && old->second)
        engine::Destroy(old->second->gameObject());
    // A floor without a projector of its own leaves each room its template's.
    if (shadowTextureRenderer && drawTargetObject)
        grid->Init(shadowTextureRenderer.get(), drawTargetObject.get(), roomData);
    else
        grid->Init(roomData, true, nullptr);
    roomList[gridX] = grid;
    return grid;
}

void O_Floor::UpdateRoom(const RoomData& roomData) {
    if (O_GridController* grid = GetGridController(roomData.GridX()))
        grid->Init(roomData, true, nullptr);
}

bool O_Floor::IsExistGridX(int gridX) const {
    return GetGridController(gridX) != nullptr;
}

const RoomData* O_Floor::GetRoomData(int gridX) const {
    const O_GridController* grid = GetGridController(gridX);
    return grid ? &grid->settingRoomData : nullptr;
}

O_GridController* O_Floor::GetGridController(int gridX) const {
    const auto it = roomList.find(gridX);
    return it == roomList.end() ? nullptr : it->second.get();
}

void O_Floor::InactiveTowerIcon(bool isImmediate) {
    // Both slots are emptied even when an icon is still animating out, so from here on the floor
    // no longer reaches it and its button lookups return null.
    for (engine::Ref<UI_TowerEditIcon>* slot : {&towerEditIcon, &towerAddIcon}) {
        if (UI_TowerEditIcon* icon = slot->get()) {
            if (isImmediate)
                icon->gameObject()->SetActive(false);
            else
                icon->ControlActive(false, TowerEditType::None, false, false);
        }
        *slot = nullptr;
    }
}

void O_Floor::ActiveTowerEditIcon(TowerEditType towerEditType, int gridX, UI_TowerEditIcon* icon) {
    O_GridController* grid = GetGridController(gridX);
    if (!icon || !grid)
        return;
    towerEditIcon = icon;
    icon->Init(grid->roomCenter ? grid->roomCenter.get() : grid->transform(),
               {static_cast<float>(gridX), static_cast<float>(floorNumber)});
    icon->ControlActive(true, towerEditType, false, false);
}

// The place given to the icon is where the new room would go. With a follow object it is this
// floor itself, as for an empty side of floor 0; without one it is the floor above, so a call on
// floor 2 yields y = 3.
void O_Floor::ActiveTowerAddIcon(TowerEditType towerEditType, int gridX, UI_TowerEditIcon* icon,
                                 engine::Transform* defaultFollowObject) {
    if (!icon)
        return;
    towerAddIcon = icon;
    if (defaultFollowObject) {
        icon->Init(defaultFollowObject,
                   {static_cast<float>(gridX), static_cast<float>(floorNumber)});
    } else {
        O_GridController* grid = GetGridController(gridX);
        // Follows the room's centre if it has one, else the room itself, else nothing when this
        // side is empty.
        engine::Transform* follow =
            grid ? (grid->roomCenter ? grid->roomCenter.get() : grid->transform()) : nullptr;
        icon->Init(follow, {static_cast<float>(gridX), static_cast<float>(floorNumber + 1)});
    }
    icon->ControlActive(true, towerEditType, true, defaultFollowObject != nullptr);
}

void O_Floor::InactiveOutline() {
    for (auto& [gridX, grid] : roomList)
        if (grid && grid->wallObject)
            grid->wallObject->ControlActiveOuntline(false);
}

engine::Transform* O_Floor::AddButtonTrans() const {
    return towerAddIcon ? towerAddIcon->AddButtonTrans() : nullptr;
}

engine::Transform* O_Floor::PutButtonTrans() const {
    return towerEditIcon ? towerEditIcon->PutButtonTrans() : nullptr;
}
