#pragma once
#include "engine/Engine.h"
#include "engine/input/Finger.h"
#include "engine/render/Camera.h"

// Zooms an orthographic camera by the pinch (the mouse wheel counts as one), within
// [minCameraSize, maxCameraSize]. The tower camera opens with a zoom from 80 to its widest.
class O_CameraPinch : public engine::Component {
public:
    static constexpr float kTowerIntroSize = 80;

    float maxCameraSize = 60, minCameraSize = 30;
    float firstCameraSize = 0;
    bool isTowerCamera = false;
    bool isCompleteStart = false;
    bool nowDoSizing = false;
    engine::Tweener sizingTween;
    engine::FingerFilter Use{false, false, 0};
    engine::Ref<engine::Camera> Camera; // null: the main camera

    void SetCameraZoom(int size);
    // Back to the first size: animated in 0.5 s, or at once once the start has finished.
    void SetFirstCameraSize();
    void SetFirstCameraSizeImmediate();

protected:
    void Start() override;
    void Update() override;

private:
    engine::Camera* Target() const;
    engine::Routine StartRoutine();
    engine::Tweener SizeTo(float size, float seconds, engine::Ease ease);
};
