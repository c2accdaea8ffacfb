#pragma once
#include "engine/render/Mesh.h"
#include "game/core/data/C_ItemStaticInfo.h"

// The mesh of one piece of furniture, built from its item row: the shape of its model family in
// its main and accent colours, fitted exactly to its footprint box [0, size] in cells (x width,
// y height, z depth). Floor pieces face +z (the open side of a room at direction 0); wall-hung
// pieces have their back at x = 0 and face +x, their x size being how far they stand out.
class FurnitureModel {
public:
    FurnitureModel() = delete;
    static engine::MeshPtr Build(const C_ItemStaticInfo& item);
};
