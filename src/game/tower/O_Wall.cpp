#include "game/tower/O_Wall.h"

void O_Wall::ControlActiveOuntline(bool isActive) {
    if (outline)
        outline->SetEnabled(isActive);
}

void O_Wall::SetShadowLayer(WallType wallType) {
    const int receiver = engine::LayerMask::NameToLayer("ShadowReciever");
    engine::Transform* t = transform();
    switch (wallType) {
    case WallType::Bottom:
        for (engine::Transform* child : t->children())
            child->gameObject()->SetLayer(receiver);
        break;
    case WallType::AllPossible:
    case WallType::LeftBottom:
    case WallType::RightBottom:
        if (t->childCount() > 1)
            t->GetChild(1)->gameObject()->SetLayer(receiver);
        break;
    default:
        break;
    }
}
