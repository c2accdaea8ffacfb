/*
 * Maps furniture shape families to their sheet names and back by position in one table.
 */
#include "game/core/data/ItemModel.h"

namespace {
// Must follow the enum's order, with "bed" at 0 and "window" at 21; otherwise a sheet name would
// select another family.
constexpr const char* kNames[kItemModelCount] = {
    "bed",     "sofa",    "chair",  "stool",     "table",   "counter", "lamp",  "shelf",
    "cabinet", "chest",   "plant",  "rug",       "picture", "mirror",  "clock", "curtain",
    "sign",    "machine", "statue", "fireplace", "tank",    "window"};
} // namespace

const char* ItemModelName(ItemModel model) {
    const int i = static_cast<int>(model);
    return i >= 0 && i < kItemModelCount ? kNames[i] : "";
}

std::optional<ItemModel> ItemModelFromName(std::string_view name) {
    for (int i = 0; i < kItemModelCount; ++i)
        if (name == kNames[i])
            return static_cast<ItemModel>(i);
    return std::nullopt;
}
