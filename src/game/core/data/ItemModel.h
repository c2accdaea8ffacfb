#pragma once
#include <optional>
#include <string_view>

// The family of shape a piece of furniture is drawn as (the item sheet's "model" column);
// the model generator builds each family from the piece's footprint and two colours.
enum class ItemModel : int {
    bed,
    sofa,
    chair,
    stool,
    table,
    counter,
    lamp,
    shelf,
    cabinet,
    chest,
    plant,
    rug,
    picture,
    mirror,
    clock,
    curtain,
    sign,
    machine,
    statue,
    fireplace,
    tank,
    window,
};
inline constexpr int kItemModelCount = 22;

// The member's own name ("bed"); "" outside the enum.
const char* ItemModelName(ItemModel model);
std::optional<ItemModel> ItemModelFromName(std::string_view name);
