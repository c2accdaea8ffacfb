/*
 * Fills the edit room's grid from the user's tower record and, on saving, takes the grid's current
 * content as a new room for that record. A save hands over the daily achievement step first, when
 * one is due, and then the room. The tower is reloaded only from the save's success callback.
 * Apart from that, O_EditRoom switches its own object on and off by the input state.
 */
#include "game/tower/edit/S_EditRoomController.h"

#include <algorithm>
#include <memory>

#include "game/core/EventManager.h"
#include "game/core/Guard.h"
#include "game/player/C_DBUser.h"
#include "game/player/C_DailyAchievementData.h"
#include "game/player/M_DataManager.h"
#include "game/tower/O_GridController.h"
#include "game/tower/records/TowerData.h"
#include "game/tower/view/O_Tower.h"

using Bus = VarnelLibrary::EventSystem::EventManager;

void S_EditRoomController::InitEditRoom(engine::Vector2 grid) {
    const C_DBUser* user = M_DataManager::CurrentUser();
    if (!user || !user->towerData)
        return;
    if (const std::shared_ptr<RoomData> room = user->towerData->GetRoomData(grid))
        InitEditRoom(*room);
}

void S_EditRoomController::InitEditRoom(const RoomData& roomData) {
    if (O_GridController* room = editRoom.get())
        room->Init(roomData, true, nullptr);
}

void S_EditRoomController::ClearEditRoom() {
    if (O_GridController* room = editRoom.get())
        room->ClearRoomItem();
}

void S_EditRoomController::UpdateTowerRoom(Callback callback, Callback failedCallback) {
    C_DBUser* user = M_DataManager::CurrentUser();
    O_GridController* room = editRoom.get();
    ERR_RETURN_IF(!user || !user->towerData || !room, "no record or edit room to save");
    const C_DailyAchievementData* daily = user->dailyAchievementData.get();
    M_DataManager* data = M_DataManager::Instance();
    const C_AchievementData* record =
        data ? data->achievementList.Find(AchievementKind::EditRoom) : nullptr;
    engine::Ref<S_EditRoomController> self = this;
    // The step needs the user's daily data, an EditRoom achievement record and EditRoom on today's
    // list. If one is lacking, the room is saved without it.
    if (daily && record &&
        std::find(daily->dailyAchievementList.begin(), daily->dailyAchievementList.end(),
                  AchievementKind::EditRoom) != daily->dailyAchievementList.end())
        user->UpdateAchievement(
            record->kind, record->NowProcessIndex(), record->NowProcessValue() + 1,
            [self] {
                if (Bus* bus = Bus::Instance())
                    bus->PostNotification<EVENT_TYPE::UPDATE_ACHIEVEMENT_PROCESS>(
                        self.get(), AchievementKind::EditRoom);
            },
            false);
    // The callback shares this snapshot with the save, so the tower is reloaded from the same
    // object that was handed over and not from whatever the edit room holds by then.
    auto snapshot = std::make_shared<RoomData>(room->GetNowRoomData());
    user->towerData->UpdateTowerData(
        snapshot,
        [self, snapshot, callback] {
            // The tower is reloaded before the caller's callback, which still runs if the
            // controller or the tower is gone.
            if (S_EditRoomController* c = self.get())
                if (O_Tower* t = c->tower.get())
                    t->UpdateRoom(*snapshot);
            if (callback)
                callback();
        },
        true, std::move(failedCallback));
}

void O_EditRoom::Start() {
    if (Bus* bus = Bus::Instance()) {
        // Listens from Start to OnDestroy, not from enable to disable: the handler switches this
        // very object off and must still hear the state that switches it on again.
        bus->AddListener<EVENT_TYPE::CHANGE_INPUT_STATE>(this, &O_EditRoom::OnInputState);
        listening_ = true;
    }
}

void O_EditRoom::OnDestroy() {
    if (Bus* bus = Bus::Instance(); bus && listening_)
        bus->RemoveListener<EVENT_TYPE::CHANGE_INPUT_STATE>(this, &O_EditRoom::OnInputState);
    listening_ = false;
}

void O_EditRoom::OnInputState(EVENT_TYPE, engine::Object*, const InputState& state) {
    gameObject()->SetActive(state == InputState::EDIT_ROOM ||
                            state == InputState::SELECTED_FURNITURE);
}
