#pragma once
#include "engine/Engine.h"
#include "engine/input/Finger.h"
#include "engine/input/ScreenDepth.h"
#include "game/core/EVENT_TYPE.h"

// The tower camera's vertical drag. A touch must first move 5 % of the screen height from
// where it went down; after that every movement moves the camera's world height (clamped to
// [minCameraPosY, maxCameraPosY]). A new floor raises the top.
class O_CameraDrag : public engine::Component {
public:
    static constexpr float kDragStartViewport = 0.05f;
    static constexpr float kFloorHeight = 15;
    static constexpr float kTopMargin = 75;

    bool isMoveMaxCameraPosYInStart = false;
    engine::Vector2 lastFingerDownViewPos;
    bool isPossibleDrag = false;
    float maxCameraPosY = 90, minCameraPosY = 90;
    engine::FingerFilter Use{false, false, 0};
    engine::ScreenDepth ScreenDepth;
    float Sensitivity = 1;
    float Dampening = -1;
    engine::Vector3 remainingDelta;
    engine::Ref<engine::Camera> camera; // converts the finger movement; null: the main camera

    void SetMaxCameraPosY(int floorCount);
    void SetMaxCameraPosYAndMove(int floorCount);
    // Stops a running glide.
    void Swipe();
    static float MaxCameraPosYFor(int floorCount) { return kFloorHeight * floorCount + kTopMargin; }

protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void LateUpdate() override;

private:
    engine::Routine StartRoutine();
    void OnNewFloor(EVENT_TYPE, engine::Object*, const int& floorCount);
    engine::SubscriptionId downHook_ = 0, upHook_ = 0;
    bool listening_ = false;
};
