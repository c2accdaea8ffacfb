#pragma once
// The edit-room camera: its orbiting pivot, its switch, and the background tap that resets it.
#include "engine/Engine.h"
#include "engine/input/Finger.h"
#include "engine/input/ScreenDepth.h"
#include "game/tower/TowerTypes.h"
#include "game/tower/cameras/InputStateListener.h"

class O_CameraPinch;
class S_InputStateController;

// On the pivot of the edit-room camera: a drag of exactly RequiredFingerCount fingers orbits
// the pivot (yaw and tilt, unlimited) or pans the camera in its view plane, by the input
// state's drag mode.
class O_CameraRotate : public engine::Component {
public:
    bool IgnoreStartedOverGui = true, IgnoreIsOverGui = false;
    int RequiredFingerCount = 1;
    float moveDragSensitivity = 1, rotateDragSensitivity = 1;
    engine::ScreenDepth ScreenDepth;
    bool nowPossibleRotate = true;
    bool nowDoRotating = false;
    bool isNowLoadingVoteRoom = false;
    engine::Ref<engine::Transform> mainCameraTrans;
    engine::Ref<engine::Transform> trans;
    float rotationY = -45, rotationZ = 0;
    float firstRotationY = 0, firstRotationZ = 0;
    engine::Tweener rotateTween;
    engine::Vector3 mainCameraFirstPos;
    engine::Ref<S_InputStateController> inputState; // the drag mode; set by the scene

    void SetFirstRotate();
    void SetFirstRotateImmediate();
    void InitRotation();
    void OnOffCaptureMode(bool isOn);
    void SetNowPossibleRotate(bool value) { nowPossibleRotate = value; }
    void SetIsNowLoadingVoteRoom(bool value) { isNowLoadingVoteRoom = value; }

protected:
    void Awake() override;
    void Start() override;
    void LateUpdate() override;

private:
    engine::Routine InitRotationNextFrame();
};

// The edit-room camera's switch: on (pinch and orbit too) in the room states, off and reset
// at once in the tower states.
class O_Camera_EditRoom : public InputStateListener {
public:
    engine::Ref<engine::GameObject> cameraObject;
    engine::Ref<O_CameraPinch> cameraPinch;
    engine::Ref<O_CameraRotate> cameraRotate;

    void ChangeInputState(InputState state) override;
    void SetFirstTrans();
    void SetDoFirstTrans();
};

// A tap on the room's background (an object on the layer "CameraInitCollider") turns the
// edit-room camera back to its first pose.
class O_CameraInitCollider : public engine::Component {
public:
    int checkBackgroundLayerMask = -1;
    engine::Ref<engine::Camera> Camera; // null: the main camera
    engine::Ref<O_Camera_EditRoom> editRoomCamera;

    // Answers whether the background was hit.
    bool CheckTouchBackGround(const engine::Finger& finger);

protected:
    // While enabled, every finger tap is checked.
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::SubscriptionId tapHook_ = 0;
};
