#pragma once
#include "engine/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/tower/TowerTypes.h"

class O_Tower;

// One pooled floating icon of the tower edit: over a room (repair), one floor above the top
// room of a side, or on the ground of an empty side (add, with a heart badge where nothing was
// ever built: a first build there refills the hearts). It follows its scene point on screen;
// a hidden icon fades out and goes back to its pool.
class UI_TowerEditIcon : public engine::Component {
public:
    enum class ButtonType { TowerEdit = 0, TowerAdd = 1, TowerAddInGround = 2 };
    static constexpr float kFadeSeconds = 0.3f;

    ButtonType buttonType = ButtonType::TowerEdit;
    engine::Ref<engine::Transform> followObject;
    engine::Ref<engine::Transform> trans;
    engine::Ref<engine::Image> putIconImage;
    engine::Ref<engine::Button> putButton;
    engine::Ref<engine::Image> repaireIconImage;
    engine::Ref<engine::Image> addIconImage;
    engine::Ref<engine::Button> addButton;
    engine::Ref<engine::Image> modelRoomIconImage;
    engine::Ref<engine::Transform> heartAddIocn;
    engine::Vector2 grid;
    engine::Ref<O_Tower> tower; // set by the tower when it shows the icon

    void Init(engine::Transform* followObject, engine::Vector2 grid);
    void ControlActive(bool isActive, TowerEditType towerEditType, bool isNewGrid,
                       bool isAddInGround);
    // The repair and add buttons: ignored while the tower turns.
    void ClickEditWall();
    // The furnish button: the room editor for this room, also while the tower turns.
    void ClickEditRoom();
    engine::Transform* PutButtonTrans() const;
    engine::Transform* AddButtonTrans() const;

    // Builds a pooled icon below `parent` (a screen-space canvas).
    static engine::GameObject* Build(engine::Transform* parent);

protected:
    void Awake() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    void ResetLook();
    void Show(engine::Image* image);
};
