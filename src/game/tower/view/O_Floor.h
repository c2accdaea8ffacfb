#pragma once
#include <map>

#include "engine/Engine.h"
#include "engine/render/ShadowProjector.h"
#include "game/tower/RoomLinks.h"
#include "game/tower/TowerTypes.h"
#include "game/tower/records/FloorData.h"

class O_GridController;
class UI_TowerEditIcon;

// One floor of the tower: up to four room objects (one per side, each turned to its side by
// its grid) and the floor's two icon slots (the icon over its room of the visible side, and the
// add icon). A floor template with a projector of its own shares it among its rooms; without
// one (the lobby's), each room keeps the projector of its room template.
class O_Floor : public engine::Component {
public:
    engine::PrefabFactory roomPrefab;
    RoomLinks roomLinks; // handed to every room; set by the tower
    engine::Ref<engine::Transform> roomParent;
    engine::Ref<engine::GameObject> projectorObject;
    engine::Ref<engine::ShadowTextureRenderer> shadowTextureRenderer;
    engine::Ref<engine::DrawTarget> drawTargetObject;
    engine::Ref<engine::Transform> drawTarget;
    engine::Ref<UI_TowerEditIcon> towerEditIcon;
    engine::Ref<UI_TowerEditIcon> towerAddIcon;
    int floorNumber = 0;
    std::map<int, engine::Ref<O_GridController>> roomList;

    void Init(const FloorData& floorData);
    O_GridController* CreateRoom(const RoomData& roomData);
    void UpdateRoom(const RoomData& roomData);
    bool IsExistGridX(int gridX) const;
    const RoomData* GetRoomData(int gridX) const;
    O_GridController* GetGridController(int gridX) const;
    void InactiveTowerIcon(bool isImmediate);
    void ActiveTowerEditIcon(TowerEditType towerEditType, int gridX, UI_TowerEditIcon* icon);
    void ActiveTowerAddIcon(TowerEditType towerEditType, int gridX, UI_TowerEditIcon* icon,
                            engine::Transform* defaultFollowObject);
    void InactiveOutline();
    engine::Transform* AddButtonTrans() const;
    engine::Transform* PutButtonTrans() const;
};
