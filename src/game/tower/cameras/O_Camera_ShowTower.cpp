/*
 * Puts the tower camera's object, drag and pinch in step with each input state handed in, and
 * eases its own rotation to zero at start.
 */
#include "game/tower/cameras/O_Camera_ShowTower.h"

#include "game/tower/cameras/O_CameraDrag.h"
#include "game/tower/cameras/O_CameraPinch.h"

void O_Camera_ShowTower::Start() {
    // This override replaces the base Start, so the base's start-up work runs only through this
    // call.
    InputStateListener::Start();
    engine::Tween::LocalRotate(transform(), engine::Vector3::zero(), 1)
        .SetEase(engine::Ease::OutCirc)
        .SetTarget(transform());
}

void O_Camera_ShowTower::ChangeInputState(InputState state) {
    const bool towerShown = state == InputState::SHOW_TOWER || state == InputState::EDIT_TOWER ||
                            state == InputState::EDIT_WAll;
    if (cameraObject)
        cameraObject->SetActive(towerShown);
    if (cameraDrag)
        cameraDrag->SetEnabled(towerShown);
    if (cameraPinch) {
        cameraPinch->SetEnabled(state == InputState::SHOW_TOWER);
        // Only the two editing states get here, so the fixed zoom arrives just after the pinch was
        // switched off.
        if (towerShown && state != InputState::SHOW_TOWER)
            cameraPinch->SetCameraZoom(kEditSize);
    }
}
