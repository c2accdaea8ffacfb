#pragma once
#include "engine/Engine.h"
#include "engine/render/Camera.h"
#include "game/core/L_Singletone.h"
#include "game/puzzle/modes/camera/IPuzzleCamera.h"

// The puzzle scene's orthographic camera effects. Every effect starts from the
// resting position and size taken at creation, so effects never drift.
class S_CameraController : public L_Singletone<S_CameraController>, public IPuzzleCamera {
public:
    // A position shake: strength on every axis, randomness 90, fading out.
    void ShakeCameraPos(float shakeTime, float shakePower, int shakeCount) override;
    // Zooms to the resting size times the rate in 0.05 s, then back in 0.2 s.
    void ShakeCameraSize(float targetSizeRate) override;
    // Back to the resting position and size at once.
    void SetFirstCameraState();

    engine::Camera* MainCamera() const { return mainCamera.get(); }
    engine::Vector3 FirstCameraPos() const { return firstCameraPos; }
    float FirstCameraSize() const { return firstCameraSize; }

protected:
    void Awake() override;

private:
    engine::Ref<engine::Camera> mainCamera;
    engine::Vector3 firstCameraPos;
    float firstCameraSize = 0.0f;
};
