/*
 * Holds at most one wall preview under its parent and remembers that preview's layout. CreateWall
 * replaces it and starts the drop; the drop's end calls Land, which adds the dust and the squash.
 * Tweens are targeted at the wall's transform, so a later kill on that transform reaches them.
 */
#include "game/tower/view/O_WallController.h"

#include "game/tower/O_Wall.h"

void O_WallController::CreateWall(WallType wallType) {
    if (wallType == nowWallType_ || wallType == WallType::None)
        return;
    // RemoveWall also resets nowWallType_ to None, so the new type is stored only at the end; when
    // no template exists the type stays None and the same layout can be asked for again.
    RemoveWall();
    O_Wall* wall = O_Wall::Make(wallType, wallParnet ? wallParnet.get() : transform());
    if (!wall)
        return; // a layout without a template shows nothing
    engine::GameObject* go = wall->gameObject();
    go->transform()->SetLocalPosition({0, kDropHeight, 0});
    wallObject = wall;
    engine::Ref<O_WallController> self = this;
    engine::Tween::LocalMove(go->transform(), engine::Vector3::zero(), kDropSeconds)
        .SetEase(engine::Ease::InQuad)
        .SetTarget(go->transform())
        .OnComplete([self, wallType] {
            if (O_WallController* c = self.get())
                c->Land(wallType);
        });
    wall->ControlActiveOuntline(true);
    nowWallType_ = wallType;
}

void O_WallController::Land(WallType wallType) {
    if (wallType != WallType::EmptyWall && addTowerParticle) {
        engine::GameObject* puff = engine::Instantiate(addTowerParticle, transform());
        puff->transform()->SetLocalPosition(engine::Vector3::zero());
        engine::Destroy(puff, kPuffSeconds);
    }
    // The squash acts on whichever preview stands now.
    O_Wall* current = wallObject.get();
    if (!current)
        return;
    engine::Transform* t = current->transform();
    engine::Tween::Kill(t);
    engine::Ref<engine::Transform> squashed = t;
    engine::Tween::Scale(t, engine::Vector3(1.05f, 0.95f, 1.05f), 0.15f)
        .SetEase(engine::Ease::OutExpo)
        .SetTarget(t)
        .OnComplete([squashed] {
            if (engine::Transform* s = squashed.get())
                engine::Tween::Scale(s, 1.0f, 0.15f).SetEase(engine::Ease::OutExpo).SetTarget(s);
        });
}

void O_WallController::RemoveWall() {
    if (wallObject) {
        // The tweens are killed before the object goes, so none is left driving a destroyed
        // transform.
        engine::Tween::Kill(wallObject->transform());
        engine::Destroy(wallObject->gameObject());
        wallObject = nullptr;
        nowWallType_ = WallType::None;
    }
}
