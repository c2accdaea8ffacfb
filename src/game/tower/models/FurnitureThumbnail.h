#pragma once
#include <cstdint>
#include <vector>

#include "game/core/data/C_ItemStaticInfo.h"

// A piece's picture for the shop and the furniture list ("Furniture_<id>"): its generated
// model seen as the lobby sees a room (from above the open corner, the same light), fitted to a
// size x size picture with a transparent background.
class FurnitureThumbnail {
public:
    FurnitureThumbnail() = delete;
    static std::vector<std::uint8_t> Draw(const C_ItemStaticInfo& item, int size);
    // Has the sprite catalog draw "Furniture_<id>" from these items.
    static void Install(std::vector<C_ItemStaticInfo> items);
};
