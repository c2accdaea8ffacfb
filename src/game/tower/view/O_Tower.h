#pragma once
#include <array>
#include <functional>
#include <map>
#include <memory>

#include "engine/Engine.h"
#include "engine/ui/ObjectPool.h"
#include "game/backend/loading/LoadingCoverHooks.h"
#include "game/core/EVENT_TYPE.h"
#include "game/core/L_Singletone.h"
#include "game/tower/RoomLinks.h"
#include "game/tower/TowerTypes.h"
#include "game/tower/records/FloorData.h"

class O_Floor;
class O_GridController;
class O_ModelRoomController;
class O_TowerSwipe;
class O_WallController;
class S_InputStateController;
class TowerData;
class UI_TowerEditIcon;

// The player's tower in the lobby: floors 15 units apart, four rooms a floor about the tower's
// axis. It turns a quarter at a time to show one side; in structure edit (EDIT_TOWER) it puts
// the edit icons over that side's rooms and one add icon one floor above its top room (or on
// the ground of an empty side), previews wall layouts, and saves a built or rebuilt room or
// the demolition of the whole tower. The tower in view changes only after a confirmed save.
//
// The turn target is kept as a number: a quarter turn runs ±90 degrees from the last target
// and ends exactly on nowShowGridX × 90 (mod 360), whatever the ease overshoot left behind.
class O_Tower : public L_Singletone<O_Tower> {
public:
    using Callback = std::function<void()>;
    static constexpr float kFloorHeight = 15;
    static constexpr float kTurnSeconds = 0.7f;

    engine::Ref<O_TowerSwipe> swipeRight, swipeLeft;
    std::map<int, engine::Ref<O_Floor>> floorList;
    engine::Ref<engine::ObjectPool> towerEditIconPool;
    engine::PrefabFactory floorPrefab;
    engine::Ref<engine::Transform> floorParent;
    int nowShowGridX = 0;
    std::array<engine::Ref<engine::Transform>, 4> towerAddIconTrans_GridX0;
    engine::Ref<O_WallController> addWallController;
    engine::Ref<O_GridController> savedRoomInEditWall;
    engine::Ref<O_ModelRoomController> modelRoomController;
    engine::Ref<O_GridController> savedRoomInModelRoom;
    engine::Vector2 nowEidtPrid;
    // Links set by the scene builder.
    engine::Ref<S_InputStateController> inputState;
    RoomLinks roomLinks;                                  // for the rooms of every floor
    std::function<void(engine::Vector2)> onClickEditWall; // a repair or add icon was tapped
    std::function<void(engine::Vector2)> onClickEditRoom; // a furnish icon was tapped
    std::function<void()> onTowerCleared; // after a saved demolition, the tower rebuilt empty

    bool IsRotating() const { return isRotating_; }
    TowerEditType GetTowerEditType() const { return towerEditType_; }
    void SetTowerEditType(TowerEditType type) { towerEditType_ = type; }
    bool IsStructureMode() const { return isStructureMode_; }
    void SetIsStructureMode(bool value) { isStructureMode_ = value; }
    // The yaw the current or last turn ends on.
    float TargetYaw() const { return targetYaw_; }

    void Init(const TowerData& towerData);
    void Rotate(bool isClockDir);
    void ChangeInputState(InputState state);
    void UpdateTowerIcon(bool isImmediate);
    void ActiveTowerIcon();
    void ClickEditWall(engine::Vector2 grid);
    void ClickEditRoom(engine::Vector2 grid);

    void EditWall(engine::Vector2 grid);
    void ChangeWall(WallType wallType);
    void CancelEditWall();
    // The model-room preview at a place (model room 1 first), another model room shown in it,
    // and its end without a purchase.
    void EditModelRoom(engine::Vector2 grid);
    void ChangeModelRoom(std::shared_ptr<RoomData> roomData);
    void CancelEditModelRoom();
    // Saves the previewed model room as the room at the edited place, with whatever the
    // purchase staged; the network was tested by the caller before staging.
    void CompleteEditModelRoom(Callback callback, Callback failedCallback = nullptr);
    // Saves the previewed layout as the room at the edited place (a rebuilt room is empty);
    // `failedCallback` runs when the batch fails or times out, the tower unchanged.
    void CompleteEditWall(Callback callback, Callback failedCallback = nullptr);
    void CompleteEditTower(std::shared_ptr<RoomData> beforeRoom, std::shared_ptr<RoomData> newRoom,
                           Callback callback, Callback failedCallback = nullptr);
    void TowerClear(Callback callback, Callback failedCallback = nullptr);
    void UpdateRoom(const RoomData& roomData);

    const RoomData* GetRoomData(engine::Vector2 grid) const;
    O_GridController* GetGridController(engine::Vector2 grid) const;
    O_Floor* GetFloor(int floorNumber) const;
    void ActiveOutline(engine::Vector2 grid);
    engine::Transform* GetTutorialAddButtonTrans() const;
    engine::Transform* GetTutorialPutButtonTrans() const;

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    O_Floor* CreateFloor(const FloorData& floorData);
    void CreateRoom(const RoomData& roomData, bool isNewFloor);
    void ClearFloors();
    UI_TowerEditIcon* TakeIcon();
    void OnInputState(EVENT_TYPE, engine::Object*, const InputState& state);
    void SetYaw(float yaw);

    bool isRotating_ = false;
    TowerEditType towerEditType_ = TowerEditType::None;
    bool isStructureMode_ = true;
    float targetYaw_ = 0;
    float yaw_ = 0;
    bool listening_ = false;
    LoadingCoverHooks coverHooks_;
};
