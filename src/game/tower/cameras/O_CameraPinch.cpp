/*
 * Changes the camera's orthographic size from pinches in Update and from tweens at the start or on
 * a reset. While nowDoSizing is set, Update ignores pinches, so the fingers and a tween do not
 * write the size together. The start routine stores the first size, which both resets return to.
 */
#include "game/tower/cameras/O_CameraPinch.h"

#include <algorithm>

#include "engine/input/Input.h"

engine::Camera* O_CameraPinch::Target() const {
    return Camera ? Camera.get() : engine::Camera::main();
}

void O_CameraPinch::Start() {
    StartCoroutine(StartRoutine());
}

engine::Tweener O_CameraPinch::SizeTo(float size, float seconds, engine::Ease ease) {
    // The camera is chosen once, when the tween is made. The Ref lets the tween run on harmlessly
    // if that camera is destroyed.
    engine::Ref<engine::Camera> cam = Target();
    return engine::Tween::To([cam] { return cam ? cam->orthographicSize : 0.0f; },
                             [cam](float v) {
                                 if (cam)
                                     cam->orthographicSize = v;
                             },
                             size, seconds)
        .SetEase(ease)
        .SetTarget(this);
}

engine::Routine O_CameraPinch::StartRoutine() {
    // Has to be read before the tower intro overwrites the size, or the resets would return to 80.
    if (engine::Camera* cam = Target())
        firstCameraSize = cam->orthographicSize;
    if (isTowerCamera) {
        nowDoSizing = true;
        if (engine::Camera* cam = Target())
            cam->orthographicSize = kTowerIntroSize;
        sizingTween = SizeTo(maxCameraSize, 1, engine::Ease::OutCirc);
        // Waits as long as the tween runs, then gives the size back to the pinch.
        co_await engine::WaitForSeconds{1};
        nowDoSizing = false;
    }
    isCompleteStart = true;
}

void O_CameraPinch::Update() {
    if (nowDoSizing)
        return;
    engine::InputSystem* input = engine::Input::system();
    if (!input)
        return;
    const float s =
        engine::Fingers::PinchScale(engine::Input::GetFingers(Use), input->wheelPinchScale());
    if (s == 1)
        return;
    engine::Camera* cam = Target();
    if (!cam) {
        engine::Debug::Log("Failed to find camera. Either tag your cameras MainCamera, or set one "
                           "in this component.");
        return;
    }
    // A larger size shows more, so spreading the fingers (a scale above 1) divides it: 50 at scale
    // 1.25 becomes 40.
    cam->orthographicSize = std::clamp(cam->orthographicSize / s, minCameraSize, maxCameraSize);
}

void O_CameraPinch::SetCameraZoom(int size) {
    // Not clamped here; the next pinch brings the size back within the limits.
    if (engine::Camera* cam = Target())
        cam->orthographicSize = static_cast<float>(size);
}

void O_CameraPinch::SetFirstCameraSize() {
    nowDoSizing = true;
    // The running tween is stopped first, as both would write the same size.
    sizingTween.Kill();
    engine::Ref<O_CameraPinch> self = this;
    sizingTween = SizeTo(firstCameraSize, 0.5f, engine::Ease::OutBack).OnComplete([self] {
        if (O_CameraPinch* p = self.get())
            p->nowDoSizing = false;
    });
}

void O_CameraPinch::SetFirstCameraSizeImmediate() {
    // Before the start is complete, the first size may not have been read and the intro may still
    // be running.
    if (!isCompleteStart)
        return;
    if (engine::Camera* cam = Target())
        cam->orthographicSize = firstCameraSize;
}
