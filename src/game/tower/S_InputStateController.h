#pragma once
#include <functional>
#include <map>
#include <vector>

#include "engine/Engine.h"
#include "game/core/L_Singletone.h"
#include "game/tower/TowerTypes.h"

class O_GridController;

// The lobby's one input state. Every change sets the touch layer's tap threshold (0.1 seconds
// in EDIT_ROOM, 0.5 otherwise), runs the scene's event for the state and posts
// CHANGE_INPUT_STATE, also when the state does not change. Two frames after its start the
// state becomes SHOW_TOWER.
class S_InputStateController : public L_Singletone<S_InputStateController> {
public:
    struct InputStateEvent {
        InputState inputState = InputState::SHOW_TOWER;
        std::function<void()> excuteEvent;
    };
    static constexpr float editRoomTapThreshold = 0.1f;
    static constexpr float tapThreshold = 0.5f;

    std::vector<InputStateEvent> inputStateEvent; // set by the scene
    std::map<InputState, std::function<void()>> inputStateEventList;
    InputState nowInputState = InputState::SHOW_TOWER;
    CameraDragMode nowCameraDragMode = CameraDragMode::Rotate;
    // The room grid being furnished (EDIT_ROOM and SELECTED_FURNITURE).
    engine::Ref<O_GridController> nowSelectGridController;

    void ChangeInputState(InputState inputState);
    void SetNowGridController(O_GridController* gridController);
    void CancelSelectRoom();

protected:
    void Awake() override;
    void Start() override;

private:
    engine::Routine FirstState();
};
