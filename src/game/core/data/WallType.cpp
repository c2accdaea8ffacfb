/*
 * Names a wall layout by position, so the list must keep the enum's order: 4 gives "LeftRight", 10
 * gives "".
 */
#include "game/core/data/WallType.h"

#include <array>

const char* WallTypeName(WallType type) {
    static constexpr std::array<const char*, kWallTypeCount> names = {
        "None",       "Left",        "Right",       "Bottom",        "LeftRight",
        "LeftBottom", "RightBottom", "AllPossible", "AllImpossible", "EmptyWall",
    };
    const int i = static_cast<int>(type);
    return i >= 0 && i < kWallTypeCount ? names[i] : "";
}
