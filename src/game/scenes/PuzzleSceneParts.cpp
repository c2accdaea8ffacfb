#include "game/scenes/PuzzleSceneParts.h"

#include <string>
#include <utility>

#include "engine/render/BoxCollider2D.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "game/core/S_PopUpController.h"
#include "game/core/Translate.h"
#include "game/core/UI_PopUp_ButtonNotice.h"
#include "game/core/UI_PopUp_SimpleNotice.h"
#include "game/core/widgets/UiBuild.h"
#include "game/login/popups/UI_PopUp_DuplicateLogin.h"
#include "game/puzzle/board/BoardPrefabs.h"
#include "game/puzzle/board/O_Board.h"
#include "game/puzzle/board/items/O_BoardBack.h"
#include "game/puzzle/modes/camera/S_CameraController.h"
#include "game/puzzle/modes/once/UI_PopResultShowPanel.h"

namespace PuzzleSceneParts {

using engine::Color;
using engine::GameObject;
using engine::Vector2;
using ui_build::AddImage;
using ui_build::Place;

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

void FitColorBoard(O_Board* board, float span) {
    constexpr int kBlockLayer = 8;
    constexpr int kBoardBackLayer = 9;
    engine::LayerMask::SetLayerName(kBlockLayer, "Block");
    engine::LayerMask::SetLayerName(kBoardBackLayer, "BoardBack");
    S_CameraController* camera = BuildCamera();

    GameObject* root = board->gameObject();
    root->transform()->SetLocalScale({0, 0, 0});
    const float half = span / 2;
    GameObject* left = GameObject::Create("LeftBottom", root->transform());
    left->transform()->SetPosition({-half, -half, 0});
    GameObject* right = GameObject::Create("RightBottom", root->transform());
    right->transform()->SetPosition({half, -half, 0});
    board->boardLeftBottomPos = left->transform();
    board->boardRightBottomPos = right->transform();
    board->blockPool_Color = MakePool(root, "ColorPool", BoardPrefabs::ColorBlock(span));
    board->popBlockParticlePool = MakePool(root, "PopPool", BoardPrefabs::PopBlockParticle());

    GameObject* back = GameObject::Create("BoardBack", root->transform());
    back->SetLayer(kBoardBackLayer);
    back->AddComponent<engine::BoxCollider2D>()->size = Vector2{span, span};
    back->AddComponent<O_BoardBack>()->board = board;
    board->SetCamera(camera);
}

ItemControls MakeItemControls(engine::Transform* parent, O_Board* board,
                              std::function<void(ItemType, int)> countSpent) {
    ItemControls controls;
    controls.layer = GameObject::Create("ItemControls", parent);
    controls.layer->AddComponent<engine::RectTransform>()->Stretch();
    float x = -360;
    for (ItemType type : {ItemType::Destroy1Block, ItemType::ChangeColor, ItemType::BlockShuffle,
                          ItemType::DestroyAll1Color, ItemType::Refill}) {
        UI_ItemButton* button =
            UI_ItemButton::Create(controls.layer->transform(), type, board, {x, -820});
        button->countSpent = countSpent;
        controls.buttons.push_back(button);
        x += 180;
    }
    controls.picker = UI_ChangeColorPanel::Create(controls.layer->transform(), board);
    return controls;
}

engine::ObjectPool* MakePool(GameObject* parent, const char* name, engine::PrefabFactory prefab) {
    GameObject* go = GameObject::Create(name, parent->transform());
    auto* pool = go->AddComponent<engine::ObjectPool>();
    pool->prefab = std::move(prefab);
    return pool;
}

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
    AddImage(gear, "Glyph_Settings", ui_build::kWhite)->raycastTarget = false;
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

UI_PopResultShowPanel* ResultBanners(engine::Transform* root, const std::string& perfectWord) {
    GameObject* banners = GameObject::Create("ShowPanel", root);
    banners->AddComponent<engine::RectTransform>()->Stretch();
    auto* show = banners->AddComponent<UI_PopResultShowPanel>();
    auto banner = [&](const char* name, const std::string& word) {
        GameObject* go = GameObject::Create(name, banners->transform());
        Place(go, {0.5f, 0.5f}, {800, 200}, {0, 200});
        ui_build::Bold(ui_build::Label(go->transform(), "Text", word, 96, {800, 200}, {0, 0},
                                       ui_build::kWhite));
        go->SetActive(false);
        return engine::Ref<GameObject>(go);
    };
    show->goodPanel = banner("GoodPanel", Translate::Text("배너좋아요"));
    show->coolPanel = banner("CoolPanel", Translate::Text("배너멋져요"));
    show->awesomePanel = banner("AwesomePanel", Translate::Text("배너대단해요"));
    show->perfectPanel = banner("PerfectPanel", perfectWord);
    show->clearPanel = banner("ClearPanel", Translate::Text("배너클리어"));
    return show;
}

engine::Image* FadeCover(GameObject* root) {
    GameObject* fade = GameObject::Create("FadeImage", root->transform());
    fade->AddComponent<engine::RectTransform>()->Stretch();
    return AddImage(fade, "Shape_White", Color(0, 0, 0, 1));
}

} // namespace PuzzleSceneParts
