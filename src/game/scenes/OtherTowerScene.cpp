/*
 * Puts together the stage for a visit to another player's tower, leaving the player's name empty
 * and the floors unbuilt. The tower is made first, because the swipe areas and the arrows are
 * bound to it: both end in O_Tower_Oters::Rotate and differ only in how they are triggered. The
 * world objects hang under one parent and the interface has a canvas of its own. The tower and the
 * interface controller are not linked to each other here.
 */
#include "game/scenes/OtherTowerScene.h"

#include <functional>

#include "engine/Engine.h"
#include "engine/ui/Canvas.h"
#include "game/core/widgets/UiBuild.h"
#include "game/scenes/LobbyTower.h"
#include "game/scenes/TowerSceneParts.h"
#include "game/tower/cameras/O_CameraDrag.h"
#include "game/tower/cameras/O_TowerSwipe.h"
#include "game/tower/visit/O_Tower_Oters.h"
#include "game/tower/visit/S_OtherTowerController.h"
#include "game/tower/visit/S_OtherTowerUIController.h"

using engine::GameObject;
using engine::Vector2;

namespace {

constexpr float kCameraSize = 48; // the lobby's tower size
// Above the lobby's canvas and its flying reward icons.
constexpr int kCanvasOrder = 20;

// Heading and tilt sit on two nested objects: the rig turns 225 degrees about the vertical axis
// and its child tilts by 30. Each angle stays a plain turn about one axis, and moving the rig
// carries the camera along.
O_CameraDrag* BuildCamera(engine::Transform* world) {
    GameObject* rig = GameObject::Create("OtherTowerCameraRig", world);
    rig->transform()->SetPosition({0, tower_parts::kRigHeight, 0});
    rig->transform()->SetEulerAngles({0, 225, 0});
    GameObject* pitch = GameObject::Create("Pitch", rig->transform());
    pitch->transform()->SetLocalEulerAngles({30, 0, 0});
    // The visit moves the camera itself once the tower is built.
    O_CameraDrag* drag =
        tower_parts::AddTowerCamera(pitch->transform(), "OtherTowerCamera", kCameraSize).drag;
    drag->isMoveMaxCameraPosYInStart = false;
    return drag;
}

// The swipe area and the tower are separate objects, so the callback holds a Ref: a swipe that
// comes after the tower is gone does nothing. The direction is fixed for each area when it is
// built.
O_TowerSwipe* Swipe(engine::Transform* world, const char* name, float angle, O_Tower_Oters* tower,
                    bool isClockDir) {
    engine::Ref<O_Tower_Oters> target = tower;
    return tower_parts::AddSwipe(world, name, angle, [target, isClockDir] {
        if (O_Tower_Oters* t = target.get())
            t->Rotate(isClockDir);
    });
}

void BuildInterface(O_Tower_Oters* tower) {
    auto* canvasGo = GameObject::CreateWith<engine::RectTransform>("OtherTowerCanvas");
    canvasGo->AddComponent<engine::Canvas>()->sortingOrder = kCanvasOrder;
    engine::Transform* root = canvasGo->transform();
    auto* ui = canvasGo->AddComponent<S_OtherTowerUIController>();

    GameObject* ribbon = ui_build::Child(root, "UserNameRibbon", {640, 130}, {0, -150}, {0.5f, 1});
    // The ribbon is only decoration; as a raycast target it would swallow touches that land on it.
    ui_build::AddImage(ribbon, "Panel_Ribbon", ui_build::kWhite, true)->raycastTarget = false;
    ui->userNameText = ui_build::Bold(ui_build::Label(ribbon->transform(), "UserNameText", "", 48,
                                                      {560, 80}, {0, 8}, ui_build::kWhite));

    engine::Button* back =
        ui_build::IconButton(root, "BackButton", "Button_Gray", "Glyph_Back", {0, 0});
    auto* backRect = back->GetComponent<engine::RectTransform>();
    // An anchored position is measured from the anchors, so the two are set together: the button
    // ends up 90 right of and 150 below the top left corner.
    backRect->SetAnchors({0, 1}, {0, 1});
    backRect->SetAnchoredPosition({90, -150});
    ui_build::OnClick(back, ui, &S_OtherTowerUIController::ClickBackToLobby);

    // The click is bound to the tower itself, so turning it does not pass through the interface
    // controller.
    auto arrow = [root, tower](const char* name, const char* glyph, Vector2 anchor, Vector2 pos,
                               bool isClockDir) {
        engine::Button* b = ui_build::IconButton(root, name, "Button_Yellow", glyph, {0, 0});
        auto* rect = b->GetComponent<engine::RectTransform>();
        rect->SetAnchors(anchor, anchor);
        rect->SetAnchoredPosition(pos);
        ui_build::OnClick(b, tower, [isClockDir](O_Tower_Oters& t) { t.Rotate(isClockDir); });
    };
    // The right arrow turns the tower the same way as TowerSwipeLeft (true), and the left arrow
    // the same way as TowerSwipeRight (false). A change of direction has to be made in both
    // places.
    arrow("RotateRightArrow", "Glyph_Next", {1, 0.5f}, {-90, -120}, true);
    arrow("RotateLeftArrow", "Glyph_Back", {0, 0.5f}, {90, -120}, false);

    // Opaque while the scene comes up; its start fades it out.
    GameObject* fade = GameObject::Create("FadeImage", root);
    // Created last, so it lies over the ribbon and the buttons.
    fade->AddComponent<engine::RectTransform>()->Stretch();
    ui->fadeImage = ui_build::AddImage(fade, "Shape_White", engine::Color(0, 0, 0, 1));
}

} // namespace

void BuildOtherTowerScene() {
    GameObject* world = GameObject::Create("OtherTowerWorld");
    GameObject* towerObject = GameObject::Create("OtherTower", world->transform());
    GameObject* floors = GameObject::Create("Floors", towerObject->transform());
    auto* tower = towerObject->AddComponent<O_Tower_Oters>();
    // Floors get a parent of their own below the tower, apart from the tower's object. The factory
    // is the lobby's BuildFloor, so a change to that function shows in visited towers too.
    tower->floorParent = floors->transform();
    tower->floorPrefab = &lobby_tower::BuildFloor;
    tower->cameraDrag = BuildCamera(world->transform());
    tower->swipeLeft = Swipe(world->transform(), "TowerSwipeLeft", 180, tower, true);
    tower->swipeRight = Swipe(world->transform(), "TowerSwipeRight", 0, tower, false);
    BuildInterface(tower);
}

// The name is the visit controller's own kSceneName, so the name registered and the name it loads
// cannot drift apart.
void RegisterOtherTowerScene() {
    engine::SceneManager::RegisterScene(GameScenes::kOtherTower,
                                        [](engine::Scene) { BuildOtherTowerScene(); });
}
