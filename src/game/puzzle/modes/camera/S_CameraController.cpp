/*
 * Shakes the camera's position and pulses its zoom with tweens. Awake records the resting state;
 * each effect then kills the earlier tween of its own kind, returns the camera to rest and starts
 * from there.
 */
#include "game/puzzle/modes/camera/S_CameraController.h"

#include "engine/Tween.h"

using engine::Tween;

namespace {
constexpr float kPulseInTime = 0.05f;
constexpr float kPulseOutTime = 0.2f;
constexpr float kShakeRandomness = 90.0f;

engine::Tweener TweenSize(engine::Camera* camera, float to, float duration) {
    // The tween may outlive the camera, so both callbacks test this reference at each step.
    engine::Ref<engine::Camera> cam = camera;
    return Tween::To([cam] { return cam ? cam->orthographicSize : 0.0f; },
                     [cam](float v) {
                         if (cam)
                             cam->orthographicSize = v;
                     },
                     to, duration)
        .SetTarget(camera);
}
} // namespace

void S_CameraController::Awake() {
    // An instance that fails the singleton check records nothing.
    if (!AwakeSingleton())
        return;
    mainCamera = GetComponent<engine::Camera>();
    firstCameraPos = transform()->position();
    if (mainCamera)
        firstCameraSize = mainCamera->orthographicSize;
    else
        Debug::LogError("S_CameraController needs a camera on its object");
}

void S_CameraController::SetFirstCameraState() {
    transform()->SetPosition(firstCameraPos);
    if (mainCamera)
        mainCamera->orthographicSize = firstCameraSize;
}

void S_CameraController::ShakeCameraPos(float shakeTime, float shakePower, int shakeCount) {
    // An earlier shake ends where it is; the new one starts from rest.
    Tween::Kill(transform());
    SetFirstCameraState();
    Tween::ShakePosition(transform(), shakeTime,
                         engine::Vector3{shakePower, shakePower, shakePower}, shakeCount,
                         kShakeRandomness, true);
}

void S_CameraController::ShakeCameraSize(float targetSizeRate) {
    // Without this return, a rate of 0 would shrink the view to size 0.
    if (targetSizeRate == 0.0f)
        return;
    engine::Camera* camera = mainCamera.get();
    if (!camera)
        return;
    // Finds either half of a running pulse, because TweenSize sets the camera as the target of
    // both.
    Tween::Kill(camera);
    SetFirstCameraState();
    const float rest = firstCameraSize;
    engine::Ref<engine::Camera> cam = camera;
    // With a resting size of 5 and a rate of 0.95, the size goes to 4.75 and then back to 5.
    TweenSize(camera, rest * targetSizeRate, kPulseInTime).OnComplete([cam, rest] {
        if (cam)
            TweenSize(cam.get(), rest, kPulseOutTime);
    });
}
