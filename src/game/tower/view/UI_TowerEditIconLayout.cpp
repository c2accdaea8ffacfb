#include "game/core/widgets/UiBuild.h"
#include "game/tower/view/UI_TowerEditIcon.h"

namespace {

constexpr float kIconSize = 150;

// One of the icon's pictures; a button too when `button` is given.
engine::Image* IconImage(engine::Transform* parent, const char* name, const char* sprite,
                         engine::Button** button) {
    engine::GameObject* go = ui_build::Child(parent, name, {kIconSize, kIconSize}, {0, 0});
    engine::Image* image = ui_build::AddImage(go, sprite);
    if (button) {
        *button = go->AddComponent<engine::Button>();
        (*button)->targetGraphic = image;
    } else {
        image->raycastTarget = false;
    }
    return image;
}

} // namespace

// The furnish, repair, add and model-room pictures on one spot, and the heart badge on the
// add picture's shoulder. The repair and add buttons start the structure edit.
engine::GameObject* UI_TowerEditIcon::Build(engine::Transform* parent) {
    engine::GameObject* root = engine::GameObject::Create("TowerEditIcon", parent);
    root->SetActive(false); // until its parts are set
    ui_build::Place(root, {0, 0}, {kIconSize, kIconSize}, {0, 0});
    engine::Transform* t = root->transform();
    engine::Button* put = nullptr;
    engine::Button* repair = nullptr;
    engine::Button* add = nullptr;
    engine::Image* putImage = IconImage(t, "PutIcon", "Tower_Furnish", &put);
    engine::Image* repairImage = IconImage(t, "RepairIcon", "Tower_Repair", &repair);
    engine::Image* addImage = IconImage(t, "AddIcon", "Tower_Add", &add);
    engine::Image* modelImage = IconImage(t, "ModelRoomIcon", "Tower_ModelRoom", nullptr);
    engine::Image* badge =
        ui_build::Picture(addImage->transform(), "HeartBadge", "Icon_Heart", {70, 70}, {55, 55});

    auto* icon = root->AddComponent<UI_TowerEditIcon>();
    icon->putIconImage = putImage;
    icon->putButton = put;
    icon->repaireIconImage = repairImage;
    icon->addIconImage = addImage;
    icon->addButton = add;
    icon->modelRoomIconImage = modelImage;
    icon->heartAddIocn = badge->transform();
    ui_build::OnClick(repair, icon, &UI_TowerEditIcon::ClickEditWall);
    ui_build::OnClick(add, icon, &UI_TowerEditIcon::ClickEditWall);
    ui_build::OnClick(put, icon, &UI_TowerEditIcon::ClickEditRoom);
    root->SetActive(true); // wakes with its parts set: every picture hidden
    return root;
}
