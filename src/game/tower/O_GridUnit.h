#pragma once
#include "engine/Engine.h"
#include "engine/render/SpriteRenderer.h"
#include "game/tower/TowerTypes.h"

// One cell marker of the edit room, lying on the floor or a wall.
class O_GridUnit : public engine::Component {
public:
    engine::Ref<engine::Transform> trans;
    engine::Ref<engine::SpriteRenderer> gridUnitSprite;
    engine::Color generalColor{1, 1, 1, 0.35f};
    engine::Color possibleColor{0.3f, 0.9f, 0.35f, 0.75f};
    engine::Color impossibleColor{0.95f, 0.25f, 0.2f, 0.75f};
    bool isDestroy = false;

    // Inactive hides the marker; the others show it in their colour. Nothing once destroyed.
    void SetColor(GridUnitState state);
    GridUnitState state() const { return state_; }
    // Each moves one world coordinate and keeps the other two.
    void SetPosX(float posX);
    void SetPosY(float posY);
    void SetPosZ(float posZ);

protected:
    void Awake() override;
    void OnDestroy() override { isDestroy = true; }

private:
    GridUnitState state_ = GridUnitState::Inactive;
};
