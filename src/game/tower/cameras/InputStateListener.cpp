/*
 * Ties a component to the input state event, with listening_ recording whether the registration
 * took place so that adding and removing stay paired.
 */
#include "game/tower/cameras/InputStateListener.h"

#include "game/core/EventManager.h"

using Bus = VarnelLibrary::EventSystem::EventManager;

// A subclass that overrides Start or OnDestroy has to call these versions too, or it is not
// registered or not removed.
void InputStateListener::Start() {
    if (Bus* bus = Bus::Instance(); bus && !listening_) {
        bus->AddListener<EVENT_TYPE::CHANGE_INPUT_STATE>(this, &InputStateListener::OnInputState);
        listening_ = true;
    }
}

void InputStateListener::OnDestroy() {
    if (Bus* bus = Bus::Instance(); bus && listening_)
        bus->RemoveListener<EVENT_TYPE::CHANGE_INPUT_STATE>(this,
                                                            &InputStateListener::OnInputState);
    listening_ = false;
}

void InputStateListener::OnInputState(EVENT_TYPE, engine::Object*, const InputState& state) {
    ChangeInputState(state);
}
