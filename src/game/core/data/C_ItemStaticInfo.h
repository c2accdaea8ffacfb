#pragma once
#include <optional>
#include <string>

#include "engine/Math.h"
#include "engine/services/ResourceRegistry.h"
#include "game/core/data/ItemEnums.h"
#include "game/core/data/ItemModel.h"

// One piece of furniture of the item table. A new record holds the values below;
// the item sheet's rows overwrite them.
class C_ItemStaticInfo {
public:
    int id = 1;
    // The furniture's template ("FurniturePrefabs/<id>"); empty when none is registered.
    engine::PrefabFactory templatePrefab;
    // Its picture ("Furniture_<id>"); absent when the sprite is unknown.
    std::optional<engine::SpriteInfo> thumbnail;
    engine::Vector3 size{2, 3, 2}; // in grid cells: x width, y height, z depth
    ItemLayer layer = ItemLayer::GroundFurniture;
    // How the model generator draws it: its shape family and its main and accent colours.
    ItemModel model = ItemModel::cabinet;
    engine::Color mainColor{0.75f, 0.6f, 0.45f, 1};
    engine::Color accentColor{0.45f, 0.32f, 0.2f, 1};
    BrandType brandType = BrandType::Brand0;
    BuyType buyType = BuyType::Coin;
    SkillType skillType = SkillType::AddScore_RedBlock;
    int skillEffect = 0;
    int maxHaveAmount = 0;
    int price = 0; // in the buy currency
    bool isFirstLoad = true;

    // The shown name: the translation of "아이템" followed by the id.
    std::string ItemName() const;
    // True on the first query only (the tower asks it when a piece is first selected).
    bool IsFirstLoad();

    // The picture to show: the registered thumbnail, else the picture source's by name.
    std::string ThumbnailSprite() const { return thumbnail ? thumbnail->name : ThumbnailName(id); }
    // The template path and sprite name of an item id.
    static std::string TemplatePath(int id);
    static std::string ThumbnailName(int id);
};
