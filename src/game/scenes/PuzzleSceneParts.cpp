/*
 * Makes the objects that the puzzle scenes have in common and keeps no state between calls. Apart
 * from the camera, each piece is created under a parent the caller gives. Moving panels start off
 * screen and the settings button at scale 0, so they stay unseen until the scene's opening brings
 * them in. Later siblings draw over earlier ones, so the caller's order matters: the pop-up layer
 * goes before its notices, and the fade cover after whatever it has to hide.
 */
#include "game/scenes/PuzzleSceneParts.h"

#include <string>
#include <utility>

#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "game/core/S_PopUpController.h"
#include "game/core/UI_PopUp_ButtonNotice.h"
#include "game/core/UI_PopUp_SimpleNotice.h"
#include "game/core/widgets/UiBuild.h"
#include "game/login/popups/UI_PopUp_DuplicateLogin.h"
#include "game/puzzle/modes/camera/S_CameraController.h"

namespace PuzzleSceneParts {

using engine::Color;
using engine::GameObject;
using engine::Vector2;
using ui_build::AddImage;
using ui_build::Place;

// The orthographic size is half the visible height, so 6 shows 12 world units from top to bottom
// on any screen, while the width follows the screen's shape. Standing at z -10 keeps the plane z =
// 0 in front of the camera.
S_CameraController* BuildCamera() {
    GameObject* cam = GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->transform()->SetPosition({0, 0, -10});
    auto* camera = cam->AddComponent<engine::Camera>();
    camera->orthographic = true;
    camera->orthographicSize = 6;
    camera->backgroundColor = Color(0.16f, 0.2f, 0.32f, 1);
    return cam->AddComponent<S_CameraController>();
}

engine::ObjectPool* MakePool(GameObject* parent, const char* name, engine::PrefabFactory prefab) {
    GameObject* go = GameObject::Create(name, parent->transform());
    auto* pool = go->AddComponent<engine::ObjectPool>();
    pool->prefab = std::move(prefab);
    return pool;
}

// The marker and the panel share anchor and size, so a panel moved to the marker's position lands
// exactly on `pos`. With pos {170, -80} and offset {-500, 0} the panel starts at {-330, -80}. The
// marker is a sibling of the panel, since as its child it would move along with it.
engine::Transform* MovingPanel(GameObject* root, const char* name, Vector2 anchor, Vector2 size,
                               Vector2 pos, Vector2 offset, engine::Transform*& target) {
    GameObject* at = GameObject::Create(std::string(name) + "MovePos", root->transform());
    Place(at, anchor, size, pos);
    GameObject* panel = GameObject::Create(name, root->transform());
    Place(panel, anchor, size, pos + offset);
    AddImage(panel, "Panel_Dark", Color(1, 1, 1, 0.85f));
    target = at->transform();
    return panel->transform();
}

engine::Transform* SettingButton(GameObject* root, const char* popUpId) {
    GameObject* setting = GameObject::Create("SettingButton", root->transform());
    Place(setting, {1, 1}, {110, 110}, {-80, -200});
    AddImage(setting, "Button_Gray", ui_build::kWhite);
    GameObject* gear = GameObject::Create("Glyph", setting->transform());
    Place(gear, {0.5f, 0.5f}, {70, 70}, {0, 0});
    // The gear lies on top of the button's picture and must let taps through to it.
    AddImage(gear, "Glyph_Settings", ui_build::kWhite)->raycastTarget = false;
    // Copied because the click comes long after this call, when the caller's characters may no
    // longer exist.
    const std::string id = popUpId;
    setting->AddComponent<engine::Button>()->onClick.AddListener([id] {
        if (auto* popUps = S_PopUpController::Instance())
            popUps->OpenPopUp(id);
    });
    setting->transform()->SetLocalScale({0, 0, 0});
    return setting->transform();
}

engine::Transform* PopUpLayer(GameObject* root) {
    GameObject* popUps = GameObject::Create("PopUps", root->transform());
    popUps->AddComponent<engine::RectTransform>()->Stretch();
    popUps->AddComponent<S_PopUpController>();
    return popUps->transform();
}

void AddNotices(engine::Transform* popUps) {
    UI_PopUp_SimpleNotice::Create(popUps);
    UI_PopUp_ButtonNotice::Create(popUps);
    UI_PopUp_DuplicateLogin::Create(popUps);
}

engine::Image* FadeCover(GameObject* root) {
    GameObject* fade = GameObject::Create("FadeImage", root->transform());
    fade->AddComponent<engine::RectTransform>()->Stretch();
    // The white shape takes its colour from the tint, so a fade only needs to change the alpha.
    return AddImage(fade, "Shape_White", Color(0, 0, 0, 1));
}

} // namespace PuzzleSceneParts
