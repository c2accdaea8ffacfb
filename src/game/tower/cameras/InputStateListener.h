#pragma once
#include "engine/Engine.h"
#include "game/core/EVENT_TYPE.h"
#include "game/tower/TowerTypes.h"

// A component that follows the lobby's input state from its start until it is destroyed: every
// CHANGE_INPUT_STATE reaches ChangeInputState.
class InputStateListener : public engine::Component {
public:
    virtual void ChangeInputState(InputState state) = 0;

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void OnInputState(EVENT_TYPE, engine::Object*, const InputState& state);
    bool listening_ = false;
};
