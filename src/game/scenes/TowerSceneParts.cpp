/*
 * Builds the camera rig pieces and swipe detectors that tower scenes share. Both functions create
 * a child object under the given transform, configure its components and return plain pointers to
 * them, leaving the caller to adjust limits or add further links.
 */
#include "game/scenes/TowerSceneParts.h"

#include <memory>

#include "engine/render/Camera.h"
#include "game/backend/location/M_LocationManager.h"
#include "game/tower/cameras/O_CameraDrag.h"
#include "game/tower/cameras/O_CameraPinch.h"
#include "game/tower/cameras/O_CameraResolution.h"
#include "game/tower/cameras/O_TowerSwipe.h"

namespace tower_parts {

TowerCamera AddTowerCamera(engine::Transform* pitch, const char* name, float size) {
    TowerCamera out;
    engine::GameObject* camObject = engine::GameObject::Create(name, pitch);
    camObject->SetTag("MainCamera");
    camObject->transform()->SetLocalPosition({0, 0, -kCameraDistance});
    auto* cam = camObject->AddComponent<engine::Camera>();
    cam->orthographicSize = size;
    cam->farClipPlane = 1000;
    cam->clearFlags = engine::Camera::ClearFlags::Sky;
    // The sky the weather colours, one for every scene.
    const M_LocationManager* location = M_LocationManager::Instance();
    // Uses the location manager's material itself, so a change to it shows in this camera too.
    // Without a manager or its sky, the camera gets a material of its own.
    cam->skyMaterial = location && location->skyBox ? location->skyBox
                                                    : std::make_shared<engine::Material>("SkyBox");
    camObject->AddComponent<O_CameraResolution>();
    auto* drag = camObject->AddComponent<O_CameraDrag>();
    // Both limits are equal, so the drag has no vertical room until they are set further apart for
    // a taller tower.
    drag->minCameraPosY = drag->maxCameraPosY = O_CameraDrag::MaxCameraPosYFor(1);
    drag->Use = engine::FingerFilter{true, false, 0};
    // The same distance as the camera's offset from its rig, so the two must change together.
    drag->ScreenDepth.distance = kCameraDistance;
    drag->camera = cam;
    auto* pinch = camObject->AddComponent<O_CameraPinch>();
    pinch->isTowerCamera = true;
    pinch->Camera = cam;
    pinch->Use = engine::FingerFilter{true, false, 0};
    out.camera = cam;
    out.drag = drag;
    out.pinch = pinch;
    return out;
}

O_TowerSwipe* AddSwipe(engine::Transform* parent, const char* name, float angle,
                       std::function<void()> turn) {
    engine::GameObject* go = engine::GameObject::Create(name, parent);
    auto* swipe = go->AddComponent<O_TowerSwipe>();
    swipe->swipe.requiredAngle = angle;
    swipe->swipe.requiredArc = 90;
    swipe->swipe.requiredLength = 80;
    // The callback is moved into the subscription and lives there; the swipe's two vectors are
    // ignored because only the fact of the swipe matters.
    swipe->swipe.onSwipe.Subscribe(
        [turn = std::move(turn)](engine::Vector2, engine::Vector2) { turn(); });
    return swipe;
}

} // namespace tower_parts
