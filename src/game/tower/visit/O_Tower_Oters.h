#pragma once
// Another player's tower, shown read-only in the "OtherTower" scene: the same floors, rooms,
// furniture and quarter turns as the player's own tower, without editing icons, edit modes or
// model rooms. It is hidden until Init, sets its camera's drag range itself, follows no input
// state and never writes anything.
#include <map>

#include "engine/Engine.h"
#include "game/core/L_Singletone.h"
#include "game/tower/RoomLinks.h"
#include "game/tower/records/FloorData.h"

class O_CameraDrag;
class O_Floor;
class O_GridController;
class O_TowerSwipe;
class TowerData;

class O_Tower_Oters : public L_Singletone<O_Tower_Oters> {
public:
    static constexpr float kFloorHeight = 15;
    static constexpr float kTurnSeconds = 0.7f;

    engine::Ref<O_TowerSwipe> swipeRight, swipeLeft;
    std::map<int, engine::Ref<O_Floor>> floorList;
    engine::PrefabFactory floorPrefab;
    engine::Ref<engine::Transform> floorParent;
    int nowShowGridX = 0;
    engine::Ref<O_CameraDrag> cameraDrag;
    // The lobby's projector and furniture maker, handed in before Init; no mover, no input
    // state, so nothing in the visit picks up or moves a piece.
    RoomLinks roomLinks;

    bool IsRotating() const { return isRotating_; }
    bool IsInitialized() const { return initialized_; }

    void Init(const TowerData& towerData);
    void Rotate(bool isClockDir);
    void ActiveOutline(engine::Vector2 grid);
    O_GridController* GetGridController(engine::Vector2 grid) const;

protected:
    void Start() override;

private:
    void CreateFloor(const FloorData& floorData);

    bool isRotating_ = false;
    bool initialized_ = false;
    float targetYaw_ = 0;
};
