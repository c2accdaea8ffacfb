#pragma once

// Block types and the focus state shared by the boards, the saved games and the
// item controls. The numbers are stored in saved games; keep them stable.
enum class BlockType : int {
    Red = 0,
    Blue = 1,
    Yellow = 2,
    Green = 3,
    Purple = 4,
    Bottom = 5,
    Count = 6,
    OneHit = 7,
};

enum class BlockFocusType : int {
    None = 0,
    Focus = 1,
};

inline constexpr int kBlockTypeCount = 8;

// Red to Purple: the types that form groups and pop with a rising pitch.
constexpr bool IsColorType(BlockType type) {
    return static_cast<int>(type) >= static_cast<int>(BlockType::Red) &&
           static_cast<int>(type) <= static_cast<int>(BlockType::Purple);
}

// Count and one-hit blocks join a touching group without spreading it.
constexpr bool IsJoiningType(BlockType type) {
    return type == BlockType::Count || type == BlockType::OneHit;
}

// The enum's own name ("Red", "Count", ...), as shown in debug lines.
const char* BlockTypeName(BlockType type);
