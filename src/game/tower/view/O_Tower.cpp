/*
 * Shows the player's tower as floor objects built from the saved record, turns it so that one of
 * four sides faces the viewer, and runs the edits of a room's walls or its model-room replacement.
 * An edit hides the standing room and shows a preview; cancelling brings the room back, while
 * completing writes the new room to the record first and changes the scene in the success
 * callback. The icons depend on the shown side, the input state and the rooms present, so they are
 * rebuilt after a change to one of these. nowEidtPrid and the two saved room references carry an
 * edit from its start to its end.
 */
#include "game/tower/view/O_Tower.h"

#include <cmath>

#include "game/core/EventManager.h"
#include "game/core/Guard.h"
#include "game/player/C_DBUser.h"
#include "game/player/C_Inventory.h"
#include "game/player/M_DataManager.h"
#include "game/tower/O_GridController.h"
#include "game/tower/O_Wall.h"
#include "game/tower/S_InputStateController.h"
#include "game/tower/cameras/O_TowerSwipe.h"
#include "game/tower/model/O_ModelRoomController.h"
#include "game/tower/records/TowerData.h"
#include "game/tower/view/O_Floor.h"
#include "game/tower/view/O_WallController.h"
#include "game/tower/view/UI_TowerEditIcon.h"

using Bus = VarnelLibrary::EventSystem::EventManager;

namespace {

// Null when there is no current user or the user has no tower yet, so callers have to check it.
TowerData* RecordTower() {
    C_DBUser* user = M_DataManager::CurrentUser();
    return user ? user->towerData.get() : nullptr;
}

} // namespace

void O_Tower::Awake() {
    AwakeSingleton();
}

// The listener stays registered until OnDestroy, not just while the tower is active, since
// ChangeInputState itself deactivates this object and a later state has to bring it back.
void O_Tower::Start() {
    if (Bus* bus = Bus::Instance()) {
        bus->AddListener<EVENT_TYPE::CHANGE_INPUT_STATE>(this, &O_Tower::OnInputState);
        listening_ = true;
    }
    if (const TowerData* tower = RecordTower())
        Init(*tower);
}

void O_Tower::OnDestroy() {
    if (Bus* bus = Bus::Instance(); bus && listening_)
        bus->RemoveListener<EVENT_TYPE::CHANGE_INPUT_STATE>(this, &O_Tower::OnInputState);
    listening_ = false;
    coverHooks_.Unhook();
}

void O_Tower::Init(const TowerData& towerData) {
    for (const FloorData& floor : towerData.floorInfo)
        CreateFloor(floor);
}

O_Floor* O_Tower::CreateFloor(const FloorData& floorData) {
    ERR_RETURN_IF(!floorPrefab, "The tower has no floor template", nullptr);
    engine::Transform* parent = floorParent ? floorParent.get() : transform();
    engine::GameObject* go = engine::Instantiate(floorPrefab, parent);
    go->transform()->SetLocalRotation(engine::Quaternion::identity());
    auto* floor = go->GetComponent<O_Floor>();
    ERR_RETURN_IF(!floor, "The floor template has no O_Floor", nullptr);
    // Must precede Init, which creates the floor's rooms and hands them these links.
    floor->roomLinks = roomLinks;
    floor->Init(floorData);
    // Only the empty ground floor of a tower without rooms is ever replaced (its first room
    // counts as a new floor); the old object holds nothing and goes.
    if (auto old = floorList.find(floorData.floorNumber); old != floorList.end() && old->second) {
        old->second->InactiveTowerIcon(true);
        engine::Destroy(old->second->gameObject());
    }
    floorList[floorData.floorNumber] = floor;
    // Floors stack by number: floor 0 sits at height 0 and floor 2 at twice kFloorHeight.
    go->transform()->SetLocalPosition({0, kFloorHeight * floorData.floorNumber, 0});
    return floor;
}

// For a new floor the floor object is made empty and the room added afterwards, so a record on
// floor 2 announces floor count 3 and then builds both. Otherwise the floor has to exist already;
// if it does not, nothing is created.
void O_Tower::CreateRoom(const RoomData& roomData, bool isNewFloor) {
    const int gridY = roomData.GridY();
    if (isNewFloor) {
        engine::Debug::Log("create new floor!!");
        if (Bus* bus = Bus::Instance())
            bus->PostNotification<EVENT_TYPE::CREATE_NEW_FLOOR>(this, gridY + 1);
        if (O_Floor* floor = CreateFloor(FloorData(gridY)))
            floor->CreateRoom(roomData);
        return;
    }
    if (O_Floor* floor = GetFloor(gridY))
        floor->CreateRoom(roomData);
}

O_Floor* O_Tower::GetFloor(int floorNumber) const {
    const auto it = floorList.find(floorNumber);
    return it == floorList.end() ? nullptr : it->second.get();
}

const RoomData* O_Tower::GetRoomData(engine::Vector2 grid) const {
    const O_Floor* floor = GetFloor(static_cast<int>(grid.y));
    return floor ? floor->GetRoomData(static_cast<int>(grid.x)) : nullptr;
}

O_GridController* O_Tower::GetGridController(engine::Vector2 grid) const {
    const O_Floor* floor = GetFloor(static_cast<int>(grid.y));
    return floor ? floor->GetGridController(static_cast<int>(grid.x)) : nullptr;
}

// One room at most is outlined, as all floors are cleared first. Callers pass {-1, -1}, a place
// without a room, to clear the outline and set none.
void O_Tower::ActiveOutline(engine::Vector2 grid) {
    for (auto& [number, floor] : floorList)
        if (floor)
            floor->InactiveOutline();
    if (O_GridController* room = GetGridController(grid); room && room->wallObject)
        room->wallObject->ControlActiveOuntline(true);
}

// ---- turning ----------------------------------------------------------------------------

void O_Tower::SetYaw(float yaw) {
    yaw_ = yaw;
    transform()->SetLocalRotation(engine::Quaternion::Euler(0, yaw, 0));
}

// Turns by a quarter and ignores calls while a turn is running, so each turn starts from a settled
// yaw.
void O_Tower::Rotate(bool isClockDir) {
    if (isRotating_)
        return;
    ActiveOutline({-1, -1});
    isRotating_ = true;
    // Adding 3 modulo 4 is one step back without going negative: from side 0 it gives 3.
    nowShowGridX = (nowShowGridX + (isClockDir ? 1 : 3)) % 4;
    // Runs after nowShowGridX has changed, so the icons already belong to the side being turned
    // to.
    UpdateTowerIcon(false);
    engine::Tween::Kill(this);
    // The tween aims at the old yaw plus or minus 90 rather than at targetYaw_, to take the short
    // way round. From side 0 backwards it runs from 0 to -90 while targetYaw_ is 270; from side 3
    // forwards it runs from 270 to 360 while targetYaw_ is 0.
    const float from = targetYaw_;
    targetYaw_ = static_cast<float>(nowShowGridX * 90);
    yaw_ = from;
    engine::Ref<O_Tower> self = this;
    engine::Tween::To([self] { return self ? self->yaw_ : 0.0f; },
                      [self](float v) {
                          if (O_Tower* t = self.get())
                              t->SetYaw(v);
                      },
                      from + (isClockDir ? 90.0f : -90.0f), kTurnSeconds)
        .SetEase(engine::Ease::OutBack)
        .SetTarget(this)
        .OnComplete([self] {
            if (O_Tower* t = self.get()) {
                // Swaps the tween's end value for the equal angle within 0 to 270, so the yaw does
                // not grow with repeated turns.
                t->SetYaw(t->targetYaw_);
                t->isRotating_ = false;
            }
        });
}

// ---- input state and icons ------------------------------------------------------------

void O_Tower::OnInputState(EVENT_TYPE, engine::Object*, const InputState& state) {
    ChangeInputState(state);
}

// The icons are chosen by inputState->nowInputState, not by the argument, so that field has to
// hold the new state before this is called.
void O_Tower::ChangeInputState(InputState state) {
    ActiveOutline({-1, -1});
    const bool shown = state == InputState::SHOW_TOWER || state == InputState::EDIT_TOWER ||
                       state == InputState::EDIT_WAll;
    gameObject()->SetActive(shown);
    for (O_TowerSwipe* swipe : {swipeRight.get(), swipeLeft.get()})
        if (swipe)
            swipe->SetEnabled(state != InputState::EDIT_WAll);
    UpdateTowerIcon(true);
}

void O_Tower::UpdateTowerIcon(bool isImmediate) {
    for (auto& [number, floor] : floorList)
        if (floor)
            floor->InactiveTowerIcon(isImmediate);
    ActiveTowerIcon();
}

// Returns null without a pool or when the pooled object has no icon component; the floor methods
// accept that. The scale is reset so that one left over from an earlier use does not carry on.
UI_TowerEditIcon* O_Tower::TakeIcon() {
    if (!towerEditIconPool)
        return nullptr;
    engine::GameObject* go = towerEditIconPool->Get();
    UI_TowerEditIcon* icon = go ? go->GetComponent<UI_TowerEditIcon>() : nullptr;
    if (icon) {
        icon->tower = this;
        icon->transform()->SetLocalScale(engine::Vector3::one());
    }
    return icon;
}

// Gives each floor with a room on the shown side an edit icon, and the side one add icon. With
// rooms on floors 0 and 1 the add icon goes to floor 1 and offers floor 2; with none it goes to
// floor 0, follows that side's marker and offers floor 0 itself.
void O_Tower::ActiveTowerIcon() {
    if (!inputState || inputState->nowInputState != InputState::EDIT_TOWER)
        return;
    O_Floor* top = nullptr;
    for (auto& [number, floor] : floorList) {
        if (!floor || !floor->IsExistGridX(nowShowGridX))
            continue;
        floor->ActiveTowerEditIcon(towerEditType_, nowShowGridX, TakeIcon());
        // Ends as the last match, so the add icon lands on the highest room only while floorList
        // is walked in rising floor number.
        top = floor.get();
    }
    UI_TowerEditIcon* add = TakeIcon();
    if (top) {
        top->ActiveTowerAddIcon(towerEditType_, nowShowGridX, add, nullptr);
    } else if (O_Floor* ground = GetFloor(0)) {
        ground->ActiveTowerAddIcon(towerEditType_, nowShowGridX, add,
                                   towerAddIconTrans_GridX0[nowShowGridX].get());
    }
}

void O_Tower::ClickEditWall(engine::Vector2 grid) {
    if (onClickEditWall)
        onClickEditWall(grid);
}

void O_Tower::ClickEditRoom(engine::Vector2 grid) {
    if (onClickEditRoom)
        onClickEditRoom(grid);
}

// ---- wall-layout edit -----------------------------------------------------------------

void O_Tower::EditWall(engine::Vector2 grid) {
    nowEidtPrid = grid;
    savedRoomInEditWall = GetGridController(grid);
    if (savedRoomInEditWall)
        savedRoomInEditWall->gameObject()->SetActive(false);
    ERR_RETURN_IF(!addWallController, "The tower has no wall preview");
    addWallController->transform()->SetPosition({0, kFloorHeight * grid.y, 0});
    addWallController->CreateWall(WallType::AllPossible);
}

void O_Tower::ChangeWall(WallType wallType) {
    if (addWallController)
        addWallController->CreateWall(wallType);
}

// Restores the hidden room and forgets it; a reference left behind would make a later
// CompleteEditTower treat its room as the one being edited.
void O_Tower::CancelEditWall() {
    if (addWallController)
        addWallController->RemoveWall();
    if (savedRoomInEditWall)
        savedRoomInEditWall->gameObject()->SetActive(true);
    savedRoomInEditWall = nullptr;
}

// Works like EditWall but with its own saved reference, which is how CompleteEditTower tells the
// two edits apart. The preview opens with model room 1 until ChangeModelRoom supplies another.
void O_Tower::EditModelRoom(engine::Vector2 grid) {
    nowEidtPrid = grid;
    savedRoomInModelRoom = GetGridController(grid);
    if (savedRoomInModelRoom)
        savedRoomInModelRoom->gameObject()->SetActive(false);
    ERR_RETURN_IF(!modelRoomController, "The tower has no model-room preview");
    modelRoomController->transform()->SetPosition({0, kFloorHeight * grid.y, 0});
    M_DataManager* data = M_DataManager::Instance();
    const C_ModelRoomData* first = data ? data->modelRoomList.Find(1) : nullptr;
    ERR_RETURN_IF(!first, "The model-room table has no room 1");
    modelRoomController->CreateModelRoom(first->ToRoomData(grid));
}

void O_Tower::ChangeModelRoom(std::shared_ptr<RoomData> roomData) {
    if (modelRoomController)
        modelRoomController->CreateModelRoom(std::move(roomData));
}

void O_Tower::CancelEditModelRoom() {
    if (modelRoomController)
        modelRoomController->RemoveModelRoom();
    if (savedRoomInModelRoom)
        savedRoomInModelRoom->gameObject()->SetActive(true);
    savedRoomInModelRoom = nullptr;
}

void O_Tower::CompleteEditModelRoom(Callback callback, Callback failedCallback) {
    const TowerData* tower = RecordTower();
    ERR_RETURN_IF(!tower || !modelRoomController || !modelRoomController->roomData,
                  "No tower record or model-room preview to save");
    // The preview's room is copied, so the record does not share an object with the preview.
    CompleteEditTower(tower->GetRoomData(nowEidtPrid),
                      std::make_shared<RoomData>(*modelRoomController->roomData),
                      std::move(callback), std::move(failedCallback));
}

void O_Tower::CompleteEditWall(Callback callback, Callback failedCallback) {
    const TowerData* tower = RecordTower();
    ERR_RETURN_IF(!tower || !addWallController, "No tower record or wall preview to save");
    // The new room is built from the place and the chosen wall type alone; the pieces of the old
    // room are not passed along.
    CompleteEditTower(tower->GetRoomData(nowEidtPrid),
                      std::make_shared<RoomData>(nowEidtPrid, addWallController->NowWallType()),
                      std::move(callback), std::move(failedCallback));
}

// Shared end of both edits. A null beforeRoom means the place was empty. The scene, the inventory
// counts and the saved references change once the write has succeeded; on failure the preview and
// the hidden room stay as they are, so the edit can be retried or cancelled.
void O_Tower::CompleteEditTower(std::shared_ptr<RoomData> beforeRoom,
                                std::shared_ptr<RoomData> newRoom, Callback callback,
                                Callback failedCallback) {
    C_DBUser* user = M_DataManager::CurrentUser();
    ERR_RETURN_IF(!user || !user->towerData || !newRoom, "No tower record to save the room in");
    const int top = user->towerData->GetTopFloor();
    const bool isNewRoom = beforeRoom == nullptr;
    // Worked out before the write, because success puts the room in and raises the top. With top =
    // 2, a new room on floor 2 gives 3 > 2, a new floor, while one on floor 1 gives 2 > 2, which
    // is false. In a fresh tower, top is 0, so the first room on floor 0 counts as new and
    // replaces the empty ground floor.
    const bool isNewFloor = isNewRoom && newRoom->GridY() + 1 > top;
    if (isNewFloor) {
        M_DataManager* data = M_DataManager::Instance();
        const C_AchievementData* record =
            data ? data->achievementList.Find(AchievementKind::RiseBuiding) : nullptr;
        const int index = record ? static_cast<int>(record->NowProcessIndex()) : 0;
        engine::Ref<O_Tower> poster = this;
        user->UpdateAchievement(
            AchievementKind::RiseBuiding, index, top + 1,
            [poster] {
                if (Bus* bus = Bus::Instance())
                    bus->PostNotification<EVENT_TYPE::UPDATE_ACHIEVEMENT_PROCESS>(
                        poster.get(), AchievementKind::RiseBuiding);
            },
            false);
    }
    // Hooked before the write starts, and released by the success or failure callback, or by
    // OnDestroy if the tower goes first.
    coverHooks_.Hook();
    engine::Ref<O_Tower> self = this;
    user->towerData->UpdateTowerData(
        newRoom,
        [self, beforeRoom, newRoom, isNewFloor, callback = std::move(callback)] {
            O_Tower* t = self.get();
            if (!t)
                return;
            // Each piece of the replaced room becomes available again, one count per piece, so a
            // room with the same item twice returns two.
            if (beforeRoom) {
                if (C_DBUser* owner = M_DataManager::CurrentUser(); owner && owner->inventory)
                    for (const C_ItemDynamicInfo& piece : beforeRoom->itemList)
                        owner->inventory->UpdateAvailableItemCount(piece.item_id, 1);
            }
            // The room hidden for a model room goes: its replacement is built from the record.
            if (O_GridController* hidden = t->savedRoomInModelRoom.get()) {
                // The entry is removed first; otherwise O_Floor::CreateRoom would find the old
                // room still listed and destroy it as well.
                if (O_Floor* floor = t->GetFloor(newRoom->GridY()))
                    floor->roomList.erase(newRoom->GridX());
                engine::Destroy(hidden->gameObject());
                t->CreateRoom(*newRoom, false);
            } else if (O_GridController* saved = t->savedRoomInEditWall.get()) {
                // A wall edit keeps the room object and refreshes it in place. settingRoomData is
                // what GetRoomData hands out, so it has to follow the new record.
                saved->gameObject()->SetActive(true);
                saved->UpdateRoom(*newRoom, nullptr);
                saved->settingRoomData = *newRoom;
            } else {
                // No room was hidden, so the place was empty and the room is built from nothing,
                // with its floor if needed.
                t->CreateRoom(*newRoom, isNewFloor);
            }
            if (t->addWallController)
                t->addWallController->RemoveWall();
            if (t->modelRoomController)
                t->modelRoomController->RemoveModelRoom();
            t->savedRoomInEditWall = nullptr;
            t->savedRoomInModelRoom = nullptr;
            t->UpdateTowerIcon(false);
            if (callback)
                callback();
            t->coverHooks_.Unhook();
        },
        true,
        [self, failedCallback = std::move(failedCallback)] {
            if (O_Tower* t = self.get())
                t->coverHooks_.Unhook();
            if (failedCallback)
                failedCallback();
        });
}

void O_Tower::ClearFloors() {
    for (auto& [number, floor] : floorList)
        if (floor) {
            floor->InactiveTowerIcon(true);
            engine::Destroy(floor->gameObject());
        }
    floorList.clear();
}

// The floors are rebuilt from the record after the write has reset it, which leaves just floor 0.
// Nothing in the scene changes if the write fails.
void O_Tower::TowerClear(Callback callback, Callback failedCallback) {
    TowerData* tower = RecordTower();
    ERR_RETURN_IF(!tower, "No tower record to clear");
    engine::Ref<O_Tower> self = this;
    tower->UpdateTowerClear(
        [self, callback = std::move(callback)] {
            O_Tower* t = self.get();
            if (!t)
                return;
            t->ClearFloors();
            if (const TowerData* fresh = RecordTower())
                t->Init(*fresh);
            if (t->onTowerCleared)
                t->onTowerCleared();
            if (callback)
                callback();
            // Called directly because the new floors hold no icons to hide, and after the
            // callbacks so that it sees the input state they leave.
            t->ActiveTowerIcon();
        },
        true, std::move(failedCallback));
}

void O_Tower::UpdateRoom(const RoomData& roomData) {
    if (O_Floor* floor = GetFloor(roomData.GridY()))
        floor->UpdateRoom(roomData);
}

// Null unless the ground floor holds the add icon, which is so when the shown side has no room
// above floor 0 and the tower is being edited.
engine::Transform* O_Tower::GetTutorialAddButtonTrans() const {
    const O_Floor* ground = GetFloor(0);
    return ground ? ground->AddButtonTrans() : nullptr;
}

// Null unless floor 0 has a room on the shown side and its edit icon is up.
engine::Transform* O_Tower::GetTutorialPutButtonTrans() const {
    const O_Floor* ground = GetFloor(0);
    return ground ? ground->PutButtonTrans() : nullptr;
}
