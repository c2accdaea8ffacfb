#include "game/tower/models/RoomTemplate.h"

#include "engine/render/BoxCollider.h"
#include "engine/render/MeshLayers.h"
#include "engine/render/ShadowProjector.h"
#include "engine/render/SpriteRenderer.h"
#include "game/tower/O_GridController.h"
#include "game/tower/O_GridUnit.h"

using engine::GameObject;
using engine::Vector3;

namespace {

constexpr float kCells = 15;

engine::Transform* Child(GameObject* root, const char* name, Vector3 local) {
    GameObject* go = GameObject::Create(name, root->transform());
    go->transform()->SetLocalPosition(local);
    return go->transform();
}

// A box the drag rays hit, covering a surface of the room.
GameObject* RayTarget(GameObject* root, const char* name, Vector3 lo, Vector3 hi) {
    GameObject* go = GameObject::Create(name, root->transform());
    go->transform()->SetLocalPosition((lo + hi) * 0.5f);
    go->AddComponent<engine::BoxCollider>()->size = hi - lo;
    return go;
}

} // namespace

GameObject* RoomTemplate::BuildMarker(char plane) {
    GameObject* unit = GameObject::Create("GridUnit");
    GameObject* face = GameObject::Create("Sprite", unit->transform());
    // The marker stands at its cell's corner; the sprite covers the cell, lying in its plane.
    switch (plane) {
    case 'y':
        face->transform()->SetLocalPosition({0.5f, 0, 0.5f});
        face->transform()->SetLocalEulerAngles({90, 0, 0});
        break;
    case 'z':
        face->transform()->SetLocalPosition({0.5f, 0.5f, 0});
        face->transform()->SetLocalEulerAngles({0, 180, 0});
        break;
    default:
        face->transform()->SetLocalPosition({0, 0.5f, 0.5f});
        face->transform()->SetLocalEulerAngles({0, -90, 0});
        break;
    }
    auto* sprite = face->AddComponent<engine::SpriteRenderer>();
    sprite->sprite = "Grid_Unit";
    sprite->SetSize({0.92f, 0.92f});
    sprite->depthPriority = engine::DepthPriority::CellMarker;
    unit->AddComponent<O_GridUnit>()->gridUnitSprite = sprite;
    return unit;
}

GameObject* RoomTemplate::Build(bool isEditRoom) {
    GameObject* root = GameObject::Create(isEditRoom ? "EditRoom" : "Room");
    root->SetActive(false); // the grid wakes once its parts exist
    engine::Transform* center = Child(root, "GridPivotCenter", {0, 0, 0});
    engine::Transform* endX = Child(root, "GridPivotEndX", {kCells, 0, 0});
    engine::Transform* endY = Child(root, "GridPivotEndY", {0, kCells, 0});
    engine::Transform* endZ = Child(root, "GridPivotEndZ", {0, 0, kCells});
    engine::Transform* roomCenter = Child(root, "RoomCenter", {kCells / 2, kCells / 2, kCells / 2});
    engine::Transform* walls = Child(root, "Walls", {0, 0, 0});
    engine::Transform* itemRenderer = Child(root, "ItemRenderer", {0, 0, 0});
    engine::Transform* furniture = Child(itemRenderer->gameObject(), "Furnitures", {0, 0, 0});

    GameObject* floorTarget = RayTarget(root, "FloorCollider", {0, 0, 0}, {kCells, 1, kCells});
    GameObject* rightTarget = RayTarget(root, "RightWallCollider", {0, 0, 0}, {1, kCells, kCells});
    GameObject* leftTarget = RayTarget(root, "LeftWallCollider", {0, 0, 0}, {kCells, kCells, 1});
    GameObject* farLeft = RayTarget(root, "ImpossibleLeftWallCollider", {0, 0, kCells - 0.1f},
                                    {kCells, kCells, kCells});
    GameObject* farRight = RayTarget(root, "ImpossibleRightWallCollider", {kCells - 0.1f, 0, 0},
                                     {kCells, kCells, kCells});

    // The projector's local y = 0 is the floor's surface (the floor fills the first cell layer).
    GameObject* shadow = GameObject::Create("ShadowProjector", root->transform());
    shadow->transform()->SetLocalPosition({0, 1, 0});
    auto* tex = shadow->AddComponent<engine::ShadowTextureRenderer>();
    tex->area = {0, 0, kCells, kCells};
    auto* target = shadow->AddComponent<engine::DrawTarget>();
    target->casterRoot = furniture;
    target->receiverRoot = root->transform();
    shadow->AddComponent<engine::ShadowProjector>();
    tex->SetEnabled(false);
    target->SetEnabled(false);

    auto* grid = root->AddComponent<O_GridController>();
    grid->isEditRoom = isEditRoom;
    grid->gridPivotCenter = center;
    grid->gridPivotEndX = endX;
    grid->gridPivotEndY = endY;
    grid->gridPivotEndZ = endZ;
    grid->roomCenter = roomCenter;
    grid->wallParnet = walls;
    grid->itemRendererObject = itemRenderer->gameObject();
    grid->furnituresParnet = furniture;
    grid->floorCollider = floorTarget;
    grid->rightWallCollider = rightTarget;
    grid->leftWallCollider = leftTarget;
    grid->impossibleLeftWallCollider = farLeft;
    grid->impossibleRightWallCollider = farRight;
    grid->shadowTextureRenderer = tex;
    grid->drawTargetObject = target;
    if (isEditRoom) {
        grid->gridUnitBottomParent = Child(root, "GridUnitBottom", {0, 0, 0});
        grid->gridUnitLeftParent = Child(root, "GridUnitLeft", {0, 0, 0});
        grid->gridUnitRightParent = Child(root, "GridUnitRight", {0, 0, 0});
        grid->gridUnitBottomTemplate = [] { return BuildMarker('y'); };
        grid->gridUnitLeftTemplate = [] { return BuildMarker('z'); };
        grid->gridUnitRightTemplate = [] { return BuildMarker('x'); };
    }
    root->SetActive(true);
    return root;
}
