#pragma once
#include <memory>

#include "engine/Engine.h"
#include "game/tower/RoomLinks.h"
#include "game/tower/records/RoomData.h"

class O_GridController;

// The model-room preview on the tower: one room object at the edited place that drops in with
// a puff and a squash each time another model room is chosen.
class O_ModelRoomController : public engine::Component {
public:
    engine::PrefabFactory addRoomParticle;
    engine::PrefabFactory modelRoomPrefab; // a room object carrying an O_GridController
    engine::Ref<O_GridController> roomObject;
    engine::Ref<engine::Transform> modelRoomParnet;
    std::shared_ptr<RoomData> roomData; // of the preview shown, or none
    RoomLinks links;                    // for the preview room; set by the scene builder

    void CreateModelRoom(std::shared_ptr<RoomData> roomData);
    void RemoveModelRoom();

private:
    void Land(engine::Ref<O_GridController> room);
};
