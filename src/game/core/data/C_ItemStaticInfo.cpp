/*
 * Builds an item's translation key, template path and sprite name by appending its id to a fixed
 * prefix, and reports its first load once.
 */
#include "game/core/data/C_ItemStaticInfo.h"

#include "game/core/Translate.h"

std::string C_ItemStaticInfo::ItemName() const {
    return Translate::Text("아이템" + std::to_string(id));
}

bool C_ItemStaticInfo::IsFirstLoad() {
    const bool first = isFirstLoad;
    isFirstLoad = false;
    return first;
}

std::string C_ItemStaticInfo::TemplatePath(int id) {
    return "FurniturePrefabs/" + std::to_string(id);
}

std::string C_ItemStaticInfo::ThumbnailName(int id) {
    return "Furniture_" + std::to_string(id);
}
