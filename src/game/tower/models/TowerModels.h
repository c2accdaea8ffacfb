#pragma once
#include "engine/Engine.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "game/core/data/C_ItemStaticInfo.h"
#include "game/core/data/WallType.h"

#include <vector>

// The generated templates of the tower, registered in the resources before the data manager
// reads the item sheet (which looks them up by path):
// - "FurniturePrefabs/<id>" per item row: a root with a box collider of its footprint and a
//   SelectableObject, its mesh on a child, so only the root changes layer. At direction 0 the
//   geometry spans cells [-c, size - c] about the root, c being the footprint's local centre.
// - "FurniturePrefabs/<WallType>" for the nine layouts: slabs one cell thick and 15 long in the
//   shared room material, with O_Wall and a MeshOutline on the root.
// - roomTemplatePath: a room of 15 cells a side, one world unit per cell (O_GridController).
class TowerModels {
public:
    static constexpr const char* roomTemplatePath = "TowerPrefabs/Room";

    // Reads the item sheet and registers everything (rows the sheet cannot use are left out;
    // the data manager reports them).
    static void RegisterAll();
    static void RegisterFurniture(const std::vector<C_ItemStaticInfo>& items);
    static void RegisterWalls();
    static void RegisterRoomTemplate();

    // The material every room wall shares (its six face colours are what the weather tweens).
    static engine::MaterialPtr RoomMaterial();

    static engine::GameObject* BuildFurniture(const C_ItemStaticInfo& item,
                                              const engine::MeshPtr& mesh);
    static engine::GameObject* BuildWall(WallType wallType);
    static engine::GameObject* BuildRoom();
};
