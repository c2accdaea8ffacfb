#pragma once
#include <functional>

#include "engine/Engine.h"
#include "game/core/EVENT_TYPE.h"
#include "game/core/L_Singletone.h"
#include "game/tower/TowerTypes.h"

class O_GridController;
class O_Tower;
class RoomData;

// Loads a room of the player's tower into the edit room and saves the edited room back: the
// room, its floor and (when today's list has it) one step of the daily EditRoom achievement go
// out as one batch. The tower record and the tower's room object change only once it is saved.
class S_EditRoomController : public L_Singletone<S_EditRoomController> {
public:
    using Callback = std::function<void()>;

    engine::Ref<O_GridController> editRoom;
    engine::Ref<O_Tower> tower; // reloads the saved room; set by the scene builder

    // From the in-memory tower record; a place the record lacks leaves the edit room as it is.
    void InitEditRoom(engine::Vector2 grid);
    void InitEditRoom(const RoomData& roomData);
    // Destroys the edit room's furniture and wall; nothing reaches the record.
    void ClearEditRoom();
    // `callback` runs after a successful save; `failedCallback` when the batch fails or times
    // out, everything as it was.
    void UpdateTowerRoom(Callback callback, Callback failedCallback = nullptr);
};

// Shows the edit room's scene part exactly while a room is furnished (EDIT_ROOM and
// SELECTED_FURNITURE).
class O_EditRoom : public engine::Component {
protected:
    void Start() override;
    void OnDestroy() override;

private:
    void OnInputState(EVENT_TYPE, engine::Object*, const InputState& state);
    bool listening_ = false;
};
