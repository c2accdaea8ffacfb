/*
 * Turns or slides the edit room's view by dragging and brings it back to its first pose. The
 * rotator keeps its angles in fields and rebuilds the rotation from them, so each reset has to
 * restore the fields as well as the transform. The room camera switches its parts with the input
 * state and snaps them back when the room is left. A tap on the background collider asks for the
 * animated version of the same reset.
 */
#include "game/tower/cameras/O_Camera_EditRoom.h"

#include "engine/LayerMask.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Physics.h"
#include "game/tower/S_InputStateController.h"
#include "game/tower/cameras/O_CameraPinch.h"

// ---- O_CameraRotate -------------------------------------------------------------------

void O_CameraRotate::Awake() {
    trans = transform();
}

void O_CameraRotate::Start() {
    const engine::Vector3 e = transform()->localEulerAngles();
    // These values are what every later reset returns to. The x angle is not kept, as the
    // rotations here are built with x = 0.
    firstRotationY = rotationY = e.y;
    firstRotationZ = rotationZ = e.z;
    if (mainCameraTrans)
        mainCameraFirstPos = mainCameraTrans->localPosition();
}

void O_CameraRotate::LateUpdate() {
    // nowDoRotating holds drags back while the reset tween turns the same transform.
    if (!nowPossibleRotate || nowDoRotating || isNowLoadingVoteRoom)
        return;
    const std::vector<engine::Finger> fingers = engine::Input::GetFingers(
        engine::FingerFilter{IgnoreStartedOverGui, IgnoreIsOverGui, RequiredFingerCount});
    if (fingers.empty())
        return;
    // Without an input state controller, dragging rotates.
    const CameraDragMode mode = inputState ? inputState->nowCameraDragMode : CameraDragMode::Rotate;
    if (mode == CameraDragMode::Rotate) {
        // This is last minus current, so a finger moving 10 pixels right gives d.x = -10; at a
        // sensitivity of 0.2 that adds 2 degrees to rotationY. Moving 10 up takes 2 from
        // rotationZ.
        const engine::Vector2 d =
            engine::Fingers::LastScreenCenter(fingers) - engine::Fingers::ScreenCenter(fingers);
        rotationY -= d.x * rotateDragSensitivity;
        rotationZ += d.y * rotateDragSensitivity;
        transform()->SetLocalRotation(engine::Quaternion::Euler(0, rotationY, rotationZ));
        return;
    }
    if (!mainCameraTrans)
        return;
    engine::Camera* cam = mainCameraTrans->gameObject()->GetComponent<engine::Camera>();
    const engine::Vector3 d = ScreenDepth.ConvertDelta(engine::Fingers::LastScreenCenter(fingers),
                                                       engine::Fingers::ScreenCenter(fingers), cam);
    const engine::Vector3 f = mainCameraTrans->forward();
    const engine::Vector3 p = mainCameraTrans->position() - d * moveDragSensitivity;
    // Takes out the part of the step that lies along the view direction, so the camera slides in
    // its own picture plane. Looking along (0, 0, 1), a step of (1, 2, 3) becomes (1, 2, 0).
    mainCameraTrans->SetPosition(p - f * engine::Vector3::Dot(p - mainCameraTrans->position(), f));
}

void O_CameraRotate::SetFirstRotate() {
    nowDoRotating = true;
    if (mainCameraTrans)
        engine::Tween::LocalMove(mainCameraTrans.get(), mainCameraFirstPos, 0.1f)
            .SetTarget(mainCameraTrans.get());
    engine::Tween::Kill(transform());
    rotateTween.Kill();
    // The Ref lets the completion callback notice that the component was destroyed during the half
    // second.
    engine::Ref<O_CameraRotate> self = this;
    rotateTween = engine::Tween::LocalRotate(
                      transform(), engine::Vector3(0, firstRotationY, firstRotationZ), 0.5f)
                      .SetEase(engine::Ease::OutBack)
                      .SetTarget(transform())
                      .OnComplete([self] {
                          O_CameraRotate* r = self.get();
                          if (!r)
                              return;
                          r->nowDoRotating = false;
                          // The tween turns only the transform. Without restoring the fields, the
                          // next drag would start from the old angles and make the view jump.
                          r->rotationY = r->firstRotationY;
                          r->rotationZ = r->firstRotationZ;
                          r->InitRotation();
                      });
}

void O_CameraRotate::SetFirstRotateImmediate() {
    if (mainCameraTrans) {
        engine::Tween::Kill(mainCameraTrans.get());
        engine::Tween::LocalMove(mainCameraTrans.get(), mainCameraFirstPos, 0.1f)
            .SetTarget(mainCameraTrans.get());
    }
    // The tween is stopped before the rotation is set, or it would go on turning away from it.
    // nowDoRotating is cleared here because the stopped tween's completion cannot be relied on to
    // do it. Only the rotation is instant; the camera's position still takes 0.1 s.
    rotateTween.Kill();
    nowDoRotating = false;
    rotationY = firstRotationY;
    rotationZ = firstRotationZ;
    transform()->SetLocalRotation(engine::Quaternion::Euler(0, firstRotationY, firstRotationZ));
}

void O_CameraRotate::InitRotation() {
    if (gameObject()->activeInHierarchy())
        StartCoroutine(InitRotationNextFrame());
}

engine::Routine O_CameraRotate::InitRotationNextFrame() {
    // Restores the angles once more a frame later, overriding any drag added to them in between.
    co_await engine::NextFrame{};
    rotationY = firstRotationY;
    rotationZ = firstRotationZ;
}

void O_CameraRotate::OnOffCaptureMode(bool isOn) {
    if (isOn) {
        // The view is put in its first pose before dragging is blocked, so a capture starts from
        // that pose.
        SetFirstRotateImmediate();
        nowPossibleRotate = false;
    } else {
        nowPossibleRotate = true;
    }
}

// ---- O_Camera_EditRoom ----------------------------------------------------------------

void O_Camera_EditRoom::ChangeInputState(InputState state) {
    // Selecting furniture happens inside the room, so moving between these two states keeps the
    // view as the user left it.
    const bool roomShown =
        state == InputState::EDIT_ROOM || state == InputState::SELECTED_FURNITURE;
    if (cameraObject)
        cameraObject->SetActive(roomShown);
    if (cameraPinch)
        cameraPinch->SetEnabled(roomShown);
    if (cameraRotate)
        cameraRotate->SetEnabled(roomShown);
    // The view snaps back without a rotation tween, since the room is no longer shown.
    if (!roomShown)
        SetFirstTrans();
}

void O_Camera_EditRoom::SetFirstTrans() {
    // The instant pair, against the animated pair in SetDoFirstTrans; each part is optional.
    if (cameraRotate)
        cameraRotate->SetFirstRotateImmediate();
    if (cameraPinch)
        cameraPinch->SetFirstCameraSizeImmediate();
}

void O_Camera_EditRoom::SetDoFirstTrans() {
    if (cameraRotate)
        cameraRotate->SetFirstRotate();
    if (cameraPinch)
        cameraPinch->SetFirstCameraSize();
}

// ---- O_CameraInitCollider -------------------------------------------------------------

void O_CameraInitCollider::OnEnable() {
    engine::InputSystem* input = engine::Input::system();
    // A hook already held is kept, so a tap is not handled twice.
    if (!input || tapHook_)
        return;
    engine::Ref<O_CameraInitCollider> self = this;
    tapHook_ = input->onFingerTap().Subscribe([self](const engine::Finger& finger) {
        if (O_CameraInitCollider* c = self.get())
            c->CheckTouchBackGround(finger);
    });
}

void O_CameraInitCollider::OnDisable() {
    if (engine::InputSystem* input = engine::Input::system(); input && tapHook_)
        input->onFingerTap().Unsubscribe(tapHook_);
    tapHook_ = 0;
}

// Returns true only when the tap reached the background and the reset was started.
bool O_CameraInitCollider::CheckTouchBackGround(const engine::Finger& finger) {
    engine::Camera* cam = Camera ? Camera.get() : engine::Camera::main();
    if (!cam || !editRoomCamera)
        return false;
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(cam->ScreenPointToRay(finger.screenPosition), hit,
                                  engine::Physics::Infinity, checkBackgroundLayerMask))
        return false;
    // The ray reports the nearest collider in the mask, so one of another layer standing in front
    // of the background prevents the reset.
    if (hit.transform()->gameObject()->layer() !=
        engine::LayerMask::NameToLayer("CameraInitCollider"))
        return false;
    editRoomCamera->SetDoFirstTrans();
    return true;
}
