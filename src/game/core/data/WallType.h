#pragma once

// A room's wall layout: which of its left wall, right wall and floor it has. The
// number is stored in the tower record.
enum class WallType : int {
    None = 0,
    Left = 1,
    Right = 2,
    Bottom = 3,
    LeftRight = 4,
    LeftBottom = 5,
    RightBottom = 6,
    AllPossible = 7,
    AllImpossible = 8,
    EmptyWall = 9,
};
inline constexpr int kWallTypeCount = 10;

// The member's own name ("LeftBottom"), which also names its wall template;
// "" for a value outside the enum.
const char* WallTypeName(WallType type);

// A stored number outside the enum reads as None.
constexpr WallType WallTypeFromNumber(long long value) {
    return value >= 0 && value < kWallTypeCount ? static_cast<WallType>(value) : WallType::None;
}
