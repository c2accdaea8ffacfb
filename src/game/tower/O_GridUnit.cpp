/*
 * Shows, hides and tints one cell marker by its state, and shifts it along a single world axis so
 * the room can line its planes up with the walls.
 */
#include "game/tower/O_GridUnit.h"

void O_GridUnit::Awake() {
    trans = transform();
    // A sprite assigned beforehand is kept; otherwise the search includes inactive children.
    if (!gridUnitSprite)
        gridUnitSprite = GetComponentInChildren<engine::SpriteRenderer>(true);
}

void O_GridUnit::SetColor(GridUnitState state) {
    if (isDestroy)
        return;
    state_ = state;
    if (state == GridUnitState::Inactive) {
        // The sprite keeps its old colour while hidden; the next visible state overwrites it.
        gameObject()->SetActive(false);
        return;
    }
    gameObject()->SetActive(true);
    if (gridUnitSprite)
        gridUnitSprite->color = state == GridUnitState::General    ? generalColor
                                : state == GridUnitState::Possible ? possibleColor
                                                                   : impossibleColor;
}

void O_GridUnit::SetPosX(float posX) {
    engine::Vector3 p = transform()->position();
    transform()->SetPosition({posX, p.y, p.z});
}

void O_GridUnit::SetPosY(float posY) {
    engine::Vector3 p = transform()->position();
    transform()->SetPosition({p.x, posY, p.z});
}

void O_GridUnit::SetPosZ(float posZ) {
    engine::Vector3 p = transform()->position();
    transform()->SetPosition({p.x, p.y, posZ});
}
