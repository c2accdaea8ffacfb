/*
 * Moves the tower camera up and down with the finger, between a fixed bottom and a top that grows
 * with the floor count. A finger going down stores its viewport position and disarms the drag;
 * LateUpdate arms it once the touch has travelled far enough, then turns the movement into world
 * height. The movement passes through remainingDelta, which can spread it over several frames.
 * Floor events and the start routine set the top limit.
 */
#include "game/tower/cameras/O_CameraDrag.h"

#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "game/core/EventManager.h"
#include "game/player/C_DBUser.h"
#include "game/player/M_DataManager.h"
#include "game/tower/records/TowerData.h"

using Bus = VarnelLibrary::EventSystem::EventManager;

void O_CameraDrag::Start() {
    StartCoroutine(StartRoutine());
}

engine::Routine O_CameraDrag::StartRoutine() {
    if (engine::InputSystem* input = engine::Input::system()) {
        // The hooks hold a Ref instead of this, so a call arriving after the component's
        // destruction finds null and returns.
        engine::Ref<O_CameraDrag> self = this;
        downHook_ = input->onFingerDown().Subscribe([self](const engine::Finger& finger) {
            O_CameraDrag* d = self.get();
            if (!d)
                return;
            d->isPossibleDrag = false;
            if (engine::Camera* main = engine::Camera::main())
                d->lastFingerDownViewPos =
                    main->ScreenToViewportPoint(engine::Vector3(finger.screenPosition)).xy();
        });
        upHook_ = input->onFingerUp().Subscribe([self](const engine::Finger&) {
            if (O_CameraDrag* d = self.get())
                d->isPossibleDrag = false;
        });
    }
    // The finger hooks are already in place, so dragging does not wait for this delay; only the
    // opening move does.
    co_await engine::WaitForSeconds{1.01f};
    if (isMoveMaxCameraPosYInStart) {
        const C_DBUser* user = M_DataManager::CurrentUser();
        if (user && user->towerData)
            SetMaxCameraPosYAndMove(static_cast<int>(user->towerData->floorInfo.size()));
    }
}

void O_CameraDrag::OnEnable() {
    if (Bus* bus = Bus::Instance(); bus && !listening_) {
        bus->AddListener<EVENT_TYPE::CREATE_NEW_FLOOR>(this, &O_CameraDrag::OnNewFloor);
        listening_ = true;
    }
}

void O_CameraDrag::OnDisable() {
    if (Bus* bus = Bus::Instance(); bus && listening_)
        bus->RemoveListener<EVENT_TYPE::CREATE_NEW_FLOOR>(this, &O_CameraDrag::OnNewFloor);
    listening_ = false;
}

// The finger hooks last until destruction, whereas the floor listener comes and goes with
// enabling. An id of 0 means not subscribed.
void O_CameraDrag::OnDestroy() {
    if (engine::InputSystem* input = engine::Input::system()) {
        if (downHook_)
            input->onFingerDown().Unsubscribe(downHook_);
        if (upHook_)
            input->onFingerUp().Unsubscribe(upHook_);
    }
    downHook_ = upHook_ = 0;
}

void O_CameraDrag::OnNewFloor(EVENT_TYPE, engine::Object*, const int& floorCount) {
    SetMaxCameraPosY(floorCount);
}

void O_CameraDrag::SetMaxCameraPosY(int floorCount) {
    // One floor gives 15 + 75 = 90, equal to the default minimum, so the camera has no room to
    // move until a second floor raises the top to 105.
    maxCameraPosY = MaxCameraPosYFor(floorCount);
}

void O_CameraDrag::SetMaxCameraPosYAndMove(int floorCount) {
    SetMaxCameraPosY(floorCount);
    if (floorCount < 2)
        return;
    // An earlier glide is ended first so that two do not pull at the same transform; SetTarget
    // below is what lets Kill find it. Four floors give a top of 135 and a glide to 120 in 0.7 s.
    engine::Tween::Kill(transform());
    engine::Tween::MoveY(transform(), maxCameraPosY - kFloorHeight, floorCount * 0.1f + 0.3f)
        .SetEase(engine::Ease::InOutQuad)
        .SetTarget(transform());
}

void O_CameraDrag::Swipe() {
    remainingDelta = engine::Vector3::zero();
}

void O_CameraDrag::LateUpdate() {
    engine::Camera* main = engine::Camera::main();
    engine::Camera* cam = camera ? camera.get() : main;
    if (!cam || !main)
        return;
    const std::vector<engine::Finger> fingers = engine::Input::GetFingers(Use);
    const engine::Vector2 c0 = engine::Fingers::LastScreenCenter(fingers);
    const engine::Vector2 c1 = engine::Fingers::ScreenCenter(fingers);
    // A touch that went down at viewport height 0.40 arms the drag once its centre is above 0.45
    // or below 0.35. It then stays armed even if the finger comes back. With no finger down the
    // code runs on, so a remaining glide can finish.
    if (!fingers.empty()) {
        const float v = main->ScreenToViewportPoint(engine::Vector3(c0)).y;
        if (std::fabs(lastFingerDownViewPos.y - v) > kDragStartViewport)
            isPossibleDrag = true;
        else if (!isPossibleDrag)
            return;
    }
    const engine::Vector3 d = ScreenDepth.ConvertDelta(c0, c1, cam);
    if (d.x > 3 || d.z > 3)
        return;
    engine::Transform* t = transform();
    const engine::Vector3 p0 = t->localPosition();
    engine::Vector3 world = t->position();
    // Subtracting moves the camera against the finger, so the picture follows it.
    world.y = std::clamp(world.y - d.y * Sensitivity, minCameraPosY, maxCameraPosY);
    // The clamped world position is set only to read back the step in local space; the final
    // position is written below, starting again from p0.
    t->SetPosition(world);
    remainingDelta += t->localPosition() - p0;
    const float f = engine::Fingers::DampenFactor(Dampening, engine::Time::deltaTime());
    // The share f of the remaining movement is applied now and the rest is kept: with 10 left and
    // f = 0.25 the camera moves 2.5 and keeps 7.5. A factor of 1 applies everything at once.
    const engine::Vector3 r = remainingDelta * (1 - f);
    t->SetLocalPosition(p0 + remainingDelta - r);
    remainingDelta = r;
}
