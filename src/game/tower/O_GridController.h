#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "engine/Engine.h"
#include "engine/render/ShadowProjector.h"
#include "game/core/EVENT_TYPE.h"
#include "game/tower/O_GridUnit.h"
#include "game/tower/RoomLinks.h"
#include "game/tower/records/RoomData.h"
#include "game/tower/records/RoomGridRules.h"

class O_Item;
class O_Wall;

// A room of the tower: a cube of 15 cells a side (floor y = 0, right wall x = 0, left wall
// z = 0). It loads a room record into walls and furniture, one piece per frame, turns a tower
// room to its side, keeps its shadow colour with the weather, and in the edit room owns the
// cell markers, the collision test and the snapshot that turns the room back into a record.
//
// Cells and world positions convert in the room's own axes, so a room loading under a turned
// tower keeps its cells (a world-axis conversion has no cell size at a quarter turn).
class O_GridController : public engine::Component {
public:
    using Axis = RoomGridRules::Axis;
    using CellKey = std::array<int, 3>;

    engine::Ref<engine::GameObject> floorCollider, rightWallCollider, leftWallCollider,
        impossibleLeftWallCollider, impossibleRightWallCollider;
    bool isExistRightWall = false, isExistLeftWall = false, isExistBottomWall = false,
         isImpossibleWall = false;
    RoomLinks links; // set by whoever makes the room
    // The edit room's set button follows whether the selected piece may stand where it is.
    std::function<void(bool)> controlActiveItemSetButton;
    engine::Ref<O_Wall> wallObject;
    engine::Ref<engine::Transform> wallParnet;
    engine::Ref<engine::GameObject> itemRendererObject;
    bool isEditRoom = false;
    RoomData settingRoomData;
    engine::Ref<engine::Transform> furnituresParnet;
    engine::Ref<engine::ShadowTextureRenderer> shadowTextureRenderer;
    engine::Ref<engine::DrawTarget> drawTargetObject;
    float gridPosUnitReciprocal = 1, gridPosUnit = 1;
    int gridCount = 15;
    engine::Ref<engine::Transform> roomCenter, gridPivotCenter, gridPivotEndX, gridPivotEndY,
        gridPivotEndZ;
    std::vector<engine::Ref<O_Item>> itemList;
    std::map<CellKey, engine::Ref<O_GridUnit>> gridUnitBottom, gridUnitLeft, gridUnitRight;
    engine::Ref<engine::Transform> gridUnitBottomParent, gridUnitLeftParent, gridUnitRightParent;
    engine::PrefabFactory gridUnitBottomTemplate, gridUnitLeftTemplate, gridUnitRightTemplate;

    virtual void Init(const RoomData& roomData, bool isAdjustRotation,
                      std::function<void()> callback);
    void Init(engine::ShadowTextureRenderer* shadowTextureRenderer,
              engine::DrawTarget* drawTargetObject, const RoomData& roomData);
    void UpdateRoom(const RoomData& roomData, std::function<void()> callback);
    void ClearRoomItem();
    virtual void InitGridPos();
    virtual engine::Vector3 GetGridPos(engine::Vector3 grid) const;
    // The cell of a world point (nearest whole numbers, halves to even).
    engine::Vector3 GetGridCell(engine::Vector3 world) const;
    virtual void AddFurnutureList(O_Item* item, bool isFirstLoad);
    void RemoveFurnutureList(O_Item* item);
    void GetItemSetPos(engine::Vector3 pos, O_Item* item, bool isFirstLoad);
    void GetItemSetGridLocalPos(engine::Vector3 pos, O_Item* item, bool isCheckCollision);
    virtual bool IsCollision(O_Item* _item, int colliderIndex);
    virtual void ControlActiveGridUnit(O_Item* item, bool isActive);
    virtual void SetGridUnit(O_Item* item, GridUnitState gridUnitState);
    void SetGridUnit(engine::Vector3 min, engine::Vector3 max, GridUnitState gridUnitState,
                     Axis posZeroAxis);
    void SetAspectGridInitPos();
    void SetActiveCollider(WallType wallType);
    RoomData GetNowRoomData() const;
    void ChangeShadowColor(engine::Color shadowColor);
    // 1 or 0 as the right wall, left wall and floor exist.
    int R() const { return isExistRightWall ? 1 : 0; }
    int L() const { return isExistLeftWall ? 1 : 0; }
    int B() const { return isExistBottomWall ? 1 : 0; }
    bool isLoading() const { return loading_; }

protected:
    void Awake() override { OnCreate(); }
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    // The creation hook: cell size and, in the edit room, the 675 hidden markers.
    virtual void OnCreate();
    void SetShadowForLoad();
    void StartLoading(RoomData roomData, bool isAdjustRotation, std::function<void()> callback);
    void OnShadowColor(EVENT_TYPE, engine::Object*, const engine::Color& color);
    engine::Vector3 LocalOf(const engine::Transform* pivot) const;

private:
    static engine::Routine Loading(engine::Ref<O_GridController> self, RoomData roomData,
                                   bool isAdjustRotation, std::function<void()> callback,
                                   std::uint64_t generation);
    bool Live(std::uint64_t generation) const { return generation_ == generation; }
    std::uint64_t generation_ = 0;
    bool loading_ = false;
};

// A room object that only needs its shadow and its turn: no markers, no furniture, no wall.
class O_GridController_Creating : public O_GridController {
public:
    using O_GridController::Init;
    void Init(const RoomData& roomData, bool isAdjustRotation,
              std::function<void()> callback) override;

protected:
    void OnCreate() override {}
};
