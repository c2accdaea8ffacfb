/*
 * Holds the lobby's input state and passes a change on to the tap threshold, the scene's event and
 * the notification bus, in that order. Awake builds the table ChangeInputState looks the event up
 * in, so a change made before it finds no event to run.
 */
#include "game/tower/S_InputStateController.h"

#include "engine/input/Input.h"
#include "game/core/EventManager.h"
#include "game/tower/O_GridController.h"

void S_InputStateController::Awake() {
    if (!AwakeSingleton())
        return;
    // With two entries for one state, the later one wins.
    for (const InputStateEvent& e : inputStateEvent)
        inputStateEventList[e.inputState] = e.excuteEvent;
}

void S_InputStateController::Start() {
    StartCoroutine(FirstState());
}

engine::Routine S_InputStateController::FirstState() {
    co_await engine::NextFrame{};
    co_await engine::NextFrame{};
    nowInputState = InputState::SHOW_TOWER;
    ChangeInputState(InputState::SHOW_TOWER);
}

void S_InputStateController::ChangeInputState(InputState inputState) {
    // Stored first, so the scene's event and the listeners already read the new state.
    nowInputState = inputState;
    engine::Input::SetTapThreshold(inputState == InputState::EDIT_ROOM ? editRoomTapThreshold
                                                                       : tapThreshold);
    if (auto it = inputStateEventList.find(inputState);
        it != inputStateEventList.end() && it->second)
        it->second();
    if (auto* bus = VarnelLibrary::EventSystem::EventManager::Instance())
        bus->PostNotification<EVENT_TYPE::CHANGE_INPUT_STATE>(this, inputState);
}

void S_InputStateController::SetNowGridController(O_GridController* gridController) {
    nowSelectGridController = gridController;
}

void S_InputStateController::CancelSelectRoom() {
    nowSelectGridController = nullptr;
}
