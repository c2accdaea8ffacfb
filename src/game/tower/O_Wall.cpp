/*
 * Builds a room's wall object from the template stored for its layout and puts the slabs that
 * receive shadows on their layer.
 */
#include "game/tower/O_Wall.h"

#include "game/player/M_DataManager.h"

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
        // Guards the index below: with fewer than two slabs there is no second child, and no layer
        // changes.
        if (t->childCount() > 1)
            t->GetChild(1)->gameObject()->SetLayer(receiver);
        break;
    default:
        break;
    }
}

O_Wall* O_Wall::Make(WallType wallType, engine::Transform* parent) {
    M_DataManager* data = M_DataManager::Instance();
    if (!data)
        return nullptr;
    // A layout can be listed with an empty template, which counts the same as a layout that is not
    // listed.
    const auto it = data->wallPrefabs.find(wallType);
    if (it == data->wallPrefabs.end() || !it->second)
        return nullptr;
    engine::GameObject* go = engine::Instantiate(it->second, parent);
    go->transform()->SetLocalPosition(engine::Vector3::zero());
    go->transform()->SetLocalRotation(engine::Quaternion::identity());
    // A component the template brings along is used as it is, so an outline set on it is kept.
    O_Wall* wall = go->GetComponent<O_Wall>();
    if (!wall)
        wall = go->AddComponent<O_Wall>();
    wall->SetShadowLayer(wallType);
    return wall;
}
