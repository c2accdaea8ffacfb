/*
 * Starts a room edit or a model-room edit by passing the call on to the linked objects: the input
 * state changes, the main panel slides its edit buttons out and the edit's own panel takes over. A
 * link that is not set is skipped. The flash is a coroutine whose handle is kept, so that a new
 * trigger replaces the old one.
 */
#include "engine/ui/Image.h"
#include "game/lobby/S_LobbyUIController.h"
#include "game/lobby/UI_MainPanel.h"
#include "game/tower/S_InputStateController.h"
#include "game/tower/edit/S_EditRoomController.h"
#include "game/tower/edit/UI_RoomEditPanel.h"
#include "game/tower/model/UI_ModelRoomPanel.h"

void S_LobbyUIController::ClickEditRoom(engine::Vector2 grid) {
    if (S_EditRoomController* edit = editRoomController.get())
        edit->InitEditRoom(grid);
    if (inputState)
        inputState->ChangeInputState(InputState::EDIT_ROOM);
    if (mainPanel)
        mainPanel->ClickEditRoom();
    if (roomEditPanel)
        roomEditPanel->ClickEditRoom();
}

void S_LobbyUIController::ClickModelRoom(engine::Vector2 grid) {
    if (inputState)
        inputState->ChangeInputState(InputState::EDIT_WAll);
    if (mainPanel)
        mainPanel->ClickModelRoom();
    if (modelRoomPanel)
        modelRoomPanel->ClickModelRoom(grid);
}

void S_LobbyUIController::TriggerRoomEditFadeImage() {
    // A flash still in its 0.1 s hold is stopped here; one already fading has left the coroutine,
    // and the Kill in RoomEditFade ends that.
    if (roomEditFadeCor_.IsRunning())
        StopCoroutine(roomEditFadeCor_);
    roomEditFadeCor_ = StartCoroutine(RoomEditFade());
}

engine::Routine S_LobbyUIController::RoomEditFade() {
    engine::GameObject* flash = roomEditFadeImage.get();
    engine::Image* image = flash ? flash->GetComponent<engine::Image>() : nullptr;
    if (!image)
        co_return;
    flash->SetActive(true);
    engine::Tween::Kill(image);
    image->SetAlpha(1);
    co_await engine::WaitForSeconds{0.1f};
    // The image is looked up again because the scene object may have gone during the wait.
    if (engine::Image* still =
            roomEditFadeImage ? roomEditFadeImage->GetComponent<engine::Image>() : nullptr)
        engine::Tween::Fade(still, 0, 1).SetTarget(still);
}

void S_LobbyUIController::ControlActiveItemSetButton(bool isActive) {
    if (roomEditPanel)
        roomEditPanel->ControlActiveItemSetButton(isActive);
}
