/*
 * Shows one preview of a model room at a time: the old one is removed, a new one is built from the
 * template, dropped from 5 units up and finished with a puff and a squash. The delayed steps hold
 * Refs, so they cope with a room or controller that has gone in the meantime.
 */
#include "game/tower/model/O_ModelRoomController.h"

#include "game/core/Guard.h"
#include "game/tower/O_GridController.h"
#include "game/tower/O_Wall.h"

void O_ModelRoomController::CreateModelRoom(std::shared_ptr<RoomData> data) {
    // Checked before RemoveModelRoom, so a failed call leaves the current preview standing.
    ERR_RETURN_IF(!data || !modelRoomPrefab, "no model room or template to preview");
    RemoveModelRoom();
    roomData = std::move(data);
    engine::Transform* parent = modelRoomParnet ? modelRoomParnet.get() : transform();
    engine::GameObject* go = engine::Instantiate(modelRoomPrefab, parent);
    auto* room = go->GetComponent<O_GridController>();
    ERR_RETURN_IF(!room, "the model-room template has no room grid");
    roomObject = room;
    room->links = links;
    go->transform()->SetLocalPosition({0, 5, 0});
    engine::Ref<O_GridController> ref = room;
    // The wall is looked up when Init reports back, not now.
    room->Init(*roomData, false, [ref] {
        if (O_GridController* r = ref.get())
            if (O_Wall* wall = r->wallObject.get())
                wall->ControlActiveOuntline(true);
    });
    engine::Ref<O_ModelRoomController> self = this;
    engine::Tween::LocalMove(go->transform(), engine::Vector3::zero(), 0.2f)
        .SetEase(engine::Ease::InQuad)
        .SetTarget(go->transform())
        .OnComplete([self, ref] {
            if (O_ModelRoomController* c = self.get())
                c->Land(ref);
        });
}

void O_ModelRoomController::Land(engine::Ref<O_GridController> room) {
    if (addRoomParticle) {
        engine::GameObject* puff = engine::Instantiate(addRoomParticle, transform());
        puff->transform()->SetLocalPosition(engine::Vector3::zero());
        engine::Destroy(puff, 2);
    }
    O_GridController* r = room.get();
    if (!r)
        return;
    engine::Transform* t = r->transform();
    // The room flattens by 5% and widens by as much, then returns to scale 1, taking 0.3 s in all.
    engine::Tween::Scale(t, engine::Vector3{1.05f, 0.95f, 1.05f}, 0.15f)
        .SetEase(engine::Ease::OutExpo)
        .SetTarget(t)
        .OnComplete([room] {
            if (O_GridController* again = room.get())
                engine::Tween::Scale(again->transform(), 1.0f, 0.15f)
                    .SetEase(engine::Ease::OutExpo)
                    .SetTarget(again->transform());
        });
}

void O_ModelRoomController::RemoveModelRoom() {
    if (O_GridController* room = roomObject.get()) {
        // The fall and both scale tweens use the room's transform as target, so this one call ends
        // whichever is running.
        engine::Tween::Kill(room->transform());
        engine::Destroy(room->gameObject());
    }
    // Cleared at once, so nothing reaches the old room through this field after its destruction is
    // requested.
    roomObject = nullptr;
}
