#include "game/tower/models/TowerModels.h"

#include "engine/render/BoxCollider.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshOutline.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SelectableObject.h"
#include "engine/services/Resources.h"
#include "game/backend/location/M_LocationManager.h"
#include "game/player/DataSheetLoader.h"
#include "game/player/M_DataManager.h"
#include "game/tower/O_Wall.h"
#include "game/tower/models/FurnitureModel.h"
#include "game/tower/models/FurnitureThumbnail.h"
#include "game/tower/models/RoomTemplate.h"
#include "game/tower/records/RoomGridRules.h"

using engine::GameObject;
using engine::Vector3;

namespace {

constexpr float kCells = 15;

// The room material lives as long as the Driver that draws it.
struct RoomMaterialHolder {
    engine::MaterialPtr material = [] {
        auto m = std::make_shared<engine::Material>("RoomMaterial");
        // A clear day: warm walls, the floor lighter than both.
        m->SetColor("_Color1_F", engine::Color::FromBytes(0xE6, 0xCF, 0xB8));
        m->SetColor("_Color1_D", engine::Color::FromBytes(0xE6, 0xCF, 0xB8));
        m->SetColor("_Color1_L", engine::Color::FromBytes(0xCF, 0xB2, 0x98));
        m->SetColor("_Color1_R", engine::Color::FromBytes(0xCF, 0xB2, 0x98));
        m->SetColor("_Color1_B", engine::Color::FromBytes(0xF6, 0xEE, 0xE2));
        m->SetColor("_Color1_T", engine::Color::FromBytes(0xF6, 0xEE, 0xE2));
        return m;
    }();
};

void AddSlab(GameObject* wall, const char* name, Vector3 lo, Vector3 hi,
             const engine::MaterialPtr& material) {
    GameObject* slab = GameObject::Create(name, wall->transform());
    engine::MeshBuilder b;
    b.AddBox(lo, hi, engine::Color::white());
    slab->AddComponent<engine::MeshFilter>()->sharedMesh = b.Build();
    slab->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(material);
}

// Slabs in room cells: the right wall fills x 0..1, the left wall z 0..1, the floor y 0..1.
void AddRight(GameObject* w, const engine::MaterialPtr& m) {
    AddSlab(w, "RightWall", {0, 0, 0}, {1, kCells, kCells}, m);
}
void AddLeft(GameObject* w, const engine::MaterialPtr& m) {
    AddSlab(w, "LeftWall", {0, 0, 0}, {kCells, kCells, 1}, m);
}
void AddFloor(GameObject* w, const engine::MaterialPtr& m) {
    AddSlab(w, "Floor", {0, 0, 0}, {kCells, 1, kCells}, m);
}

} // namespace

engine::MaterialPtr TowerModels::RoomMaterial() {
    // Every scene's rooms share the location service's material, which the weather colours.
    if (const M_LocationManager* location = M_LocationManager::Instance())
        if (location->roomMaterial)
            return location->roomMaterial;
    engine::Driver* d = engine::Driver::Current();
    return d ? d->service<RoomMaterialHolder>().material : nullptr;
}

GameObject* TowerModels::BuildFurniture(const C_ItemStaticInfo& item, const engine::MeshPtr& mesh) {
    GameObject* root = GameObject::Create("Furniture_" + std::to_string(item.id));
    const auto fp = RoomGridRules::Footprint(item.size, 0);
    const Vector3 c = fp ? fp->localCenter : Vector3::zero();
    auto* box = root->AddComponent<engine::BoxCollider>();
    box->size = item.size;
    box->center = {item.size.x / 2 - c.x, item.size.y / 2, item.size.z / 2 - c.z};
    root->AddComponent<engine::SelectableObject>();
    GameObject* model = GameObject::Create("Model", root->transform());
    model->transform()->SetLocalPosition({-c.x, 0, -c.z});
    model->AddComponent<engine::MeshFilter>()->sharedMesh = mesh;
    model->AddComponent<engine::MeshRenderer>();
    return root;
}

GameObject* TowerModels::BuildWall(WallType type) {
    const engine::MaterialPtr m = RoomMaterial();
    GameObject* wall = GameObject::Create(std::string("Wall_") + WallTypeName(type));
    auto* o = wall->AddComponent<O_Wall>();
    switch (type) {
    case WallType::Left:
        AddLeft(wall, m);
        break;
    case WallType::Right:
        AddRight(wall, m);
        break;
    case WallType::Bottom:
        AddFloor(wall, m);
        break;
    case WallType::LeftRight:
        AddRight(wall, m);
        AddLeft(wall, m);
        break;
    case WallType::LeftBottom:
        AddLeft(wall, m);
        AddFloor(wall, m);
        break;
    case WallType::RightBottom:
        AddRight(wall, m);
        AddFloor(wall, m);
        break;
    case WallType::AllPossible:
        AddRight(wall, m);
        AddFloor(wall, m);
        AddLeft(wall, m);
        break;
    case WallType::AllImpossible:
        // A closed block: wall furniture hangs on its faces at x = 15 and z = 15.
        AddSlab(wall, "Block", {0, 0, 0}, {kCells, kCells, kCells}, m);
        break;
    case WallType::EmptyWall:
        // A bare lot: a low plate where a room may be built.
        AddSlab(wall, "Lot", {0, 0, 0}, {kCells, 0.3f, kCells}, m);
        o->isEmptyWall = true;
        break;
    case WallType::None:
        break;
    }
    auto* outline = wall->AddComponent<engine::MeshOutline>();
    outline->outlineColor = engine::Color::FromBytes(0xFF, 0xF2, 0x9E);
    outline->outlineWidth = 3;
    outline->SetEnabled(false);
    o->outline = outline;
    return wall;
}

GameObject* TowerModels::BuildRoom() {
    return RoomTemplate::Build();
}

void TowerModels::RegisterFurniture(const std::vector<C_ItemStaticInfo>& items) {
    engine::ResourceRegistry& res = engine::Resources::registry();
    for (const C_ItemStaticInfo& item : items) {
        engine::MeshPtr mesh = FurnitureModel::Build(item); // one mesh for every instance
        res.RegisterPrefab(C_ItemStaticInfo::TemplatePath(item.id),
                           [item, mesh] { return BuildFurniture(item, mesh); });
    }
}

void TowerModels::RegisterWalls() {
    engine::ResourceRegistry& res = engine::Resources::registry();
    for (int i = 1; i < kWallTypeCount; ++i) {
        const auto type = static_cast<WallType>(i);
        res.RegisterPrefab(std::string("FurniturePrefabs/") + WallTypeName(type),
                           [type] { return BuildWall(type); });
    }
}

void TowerModels::RegisterRoomTemplate() {
    engine::Resources::registry().RegisterPrefab(roomTemplatePath, [] { return BuildRoom(); });
}

void TowerModels::RegisterAll() {
    if (auto sheet = engine::Resources::LoadJson(M_DataManager::itemSheetName)) {
        SheetReport ignored; // the data manager reports the sheet's problems
        std::vector<C_ItemStaticInfo> items =
            DataSheetLoader::GetSheetData(*sheet, "ItemData.json", ignored);
        RegisterFurniture(items);
        FurnitureThumbnail::Install(std::move(items));
    }
    RegisterWalls();
    RegisterRoomTemplate();
}
