/*
 * Drives one floating icon that switches between four overlaid pictures and keeps itself over a
 * scene point. Init ties it to a transform and a grid place, ControlActive then picks and fades in
 * a picture or fades everything out, and LateUpdate moves it on screen. Taps are passed to the
 * tower with the stored grid. Every disable returns the pictures to the hidden state that Awake
 * sets, so the next use starts from the same look.
 */
#include "game/tower/view/UI_TowerEditIcon.h"

#include "engine/render/Camera.h"
#include "game/core/sound/M_SoundManager.h"
#include "game/player/C_DBUser.h"
#include "game/player/M_DataManager.h"
#include "game/tower/records/C_AlreadyCreatedGridData.h"
#include "game/tower/records/TowerData.h"
#include "game/tower/view/O_Tower.h"

namespace {

// Without a user or a record this answers false, which ControlActive takes as never built, so the
// badge shows on a new place.
bool IsAlreadyCreated(engine::Vector2 grid) {
    const C_DBUser* user = M_DataManager::CurrentUser();
    return user && user->alreadyCreatedGridData &&
           user->alreadyCreatedGridData->IsAlreadyCreatedGrid(grid);
}

// A place without a room, or without a record, is not an empty-wall room; the furnish button then
// stays usable.
bool IsEmptyWallRoom(engine::Vector2 grid) {
    const C_DBUser* user = M_DataManager::CurrentUser();
    const auto room = user && user->towerData ? user->towerData->GetRoomData(grid) : nullptr;
    return room && room->wallType == WallType::EmptyWall;
}

} // namespace

void UI_TowerEditIcon::Awake() {
    trans = transform();
    ResetLook();
}

void UI_TowerEditIcon::OnDisable() {
    ResetLook();
}

// Running tweens are killed first, or they would go on changing the alpha and scale set here.
// Scale goes to zero as well, which is why Show has to set it back to one.
void UI_TowerEditIcon::ResetLook() {
    for (engine::Image* image : {putIconImage.get(), repaireIconImage.get(), addIconImage.get(),
                                 modelRoomIconImage.get()}) {
        if (!image)
            continue;
        engine::Tween::Kill(image);
        image->SetAlpha(0);
        image->transform()->SetLocalScale(engine::Vector3::zero());
        image->gameObject()->SetActive(false);
    }
    for (engine::Image* image : {putIconImage.get(), repaireIconImage.get()})
        if (image)
            image->transform()->SetLocalPosition(engine::Vector3::zero());
    if (heartAddIocn) {
        engine::Tween::Kill(heartAddIocn.get());
        heartAddIocn->SetLocalScale(engine::Vector3::zero());
    }
}

// Must run before ControlActive, whose badge and furnish-button tests read `grid`.
void UI_TowerEditIcon::Init(engine::Transform* follow, engine::Vector2 place) {
    followObject = follow;
    grid = place;
    trans = transform();
}

// Only the alpha is animated; the scale jumps to full size at once. The fade starts from the
// present alpha, so a picture caught halfway out comes back from there.
void UI_TowerEditIcon::Show(engine::Image* image) {
    if (!image)
        return;
    image->gameObject()->SetActive(true);
    engine::Tween::Kill(image);
    image->transform()->SetLocalScale(engine::Vector3::one());
    engine::Tween::Fade(image, 1, kFadeSeconds).SetTarget(image);
}

void UI_TowerEditIcon::ControlActive(bool isActive, TowerEditType towerEditType, bool isNewGrid,
                                     bool isAddInGround) {
    // A new place has no room to furnish, so this request becomes a hide. The inner call passes
    // isNewGrid as false and therefore cannot enter this branch again.
    if (isNewGrid && towerEditType == TowerEditType::EditRoom) {
        ControlActive(false, TowerEditType::None, false, false);
        return;
    }
    if (isActive) {
        // Ground wins over new: an add icon on an empty side has both flags set and must become
        // TowerAddInGround, because TowerAdd would lift it a floor in LateUpdate.
        buttonType = isAddInGround ? ButtonType::TowerAddInGround
                     : isNewGrid   ? ButtonType::TowerAdd
                                   : ButtonType::TowerEdit;
        engine::Image* chosen = addIconImage.get();
        bool badge = false;
        switch (towerEditType) {
        case TowerEditType::EditStructure:
            chosen = isNewGrid ? addIconImage.get() : repaireIconImage.get();
            badge = isNewGrid && !IsAlreadyCreated(grid);
            break;
        case TowerEditType::EditRoom:
            chosen = putIconImage.get();
            // A bare lot still shows the furnish picture, but its button does not react. The value
            // is set on every showing, since a pooled icon may have been disabled for an earlier
            // room.
            if (putButton)
                putButton->SetInteractable(!IsEmptyWallRoom(grid));
            break;
        case TowerEditType::ModelRoom:
            chosen = modelRoomIconImage.get();
            badge = isNewGrid && !IsAlreadyCreated(grid);
            break;
        case TowerEditType::None:
            break;
        }
        if (badge && heartAddIocn) {
            engine::Tween::Kill(heartAddIocn.get());
            engine::Tween::Scale(heartAddIocn.get(), 1.0f, kFadeSeconds)
                .SetEase(engine::Ease::OutBack)
                .SetTarget(heartAddIocn.get());
        }
        Show(chosen);
        return;
    }
    // The end of the put picture's fade switches off the whole icon, whichever picture was
    // visible. followObject is cleared only then, so the icon keeps tracking its point while it
    // fades.
    engine::Ref<UI_TowerEditIcon> self = this;
    if (putIconImage) {
        engine::Tween::Kill(putIconImage.get());
        engine::Tween::Fade(putIconImage.get(), 0, kFadeSeconds)
            .SetTarget(putIconImage.get())
            .OnComplete([self] {
                if (UI_TowerEditIcon* icon = self.get()) {
                    icon->gameObject()->SetActive(false);
                    icon->followObject = nullptr;
                }
            });
    }
    for (engine::Image* image :
         {repaireIconImage.get(), addIconImage.get(), modelRoomIconImage.get()})
        if (image) {
            engine::Tween::Kill(image);
            engine::Tween::Fade(image, 0, kFadeSeconds).SetTarget(image);
        }
    if (heartAddIocn) {
        engine::Tween::Kill(heartAddIocn.get());
        engine::Tween::Scale(heartAddIocn.get(), 0.0f, kFadeSeconds)
            .SetEase(engine::Ease::InBack)
            .SetTarget(heartAddIocn.get());
    }
}

void UI_TowerEditIcon::LateUpdate() {
    engine::Camera* cam = engine::Camera::main();
    if (!followObject || !cam)
        return;
    // With the followed transform at y = 30, a TowerAdd icon aims at 45, one floor higher, while
    // the other two types aim at 29. The offset is added in world units before projection, so its
    // size on screen varies with the camera.
    const engine::Vector3 offset =
        buttonType == ButtonType::TowerAdd ? engine::Vector3(0, 15, 0) : engine::Vector3(0, -1, 0);
    const engine::Vector3 screen = cam->WorldToScreenPoint(followObject->position() + offset);
    transform()->SetPosition({screen.x, screen.y, 0});
}

void UI_TowerEditIcon::ClickEditWall() {
    O_Tower* t = tower.get();
    if (!t || t->IsRotating())
        return;
    // Played after the guard, so a tap ignored during a turn makes no sound.
    if (M_SoundManager* sound = M_SoundManager::Instance())
        sound->PlaySFX(SFX::ButtonClick);
    t->ClickEditWall(grid);
}

void UI_TowerEditIcon::ClickEditRoom() {
    O_Tower* t = tower.get();
    if (!t)
        return;
    if (M_SoundManager* sound = M_SoundManager::Instance())
        sound->PlaySFX(SFX::ButtonClick);
    t->ClickEditRoom(grid);
}

engine::Transform* UI_TowerEditIcon::PutButtonTrans() const {
    return putIconImage ? putIconImage->transform() : nullptr;
}

engine::Transform* UI_TowerEditIcon::AddButtonTrans() const {
    return addButton ? addButton->transform() : nullptr;
}
