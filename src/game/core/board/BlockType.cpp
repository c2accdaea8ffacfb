/*
 * Turns a block type into fixed text with static lifetime, so callers need not free it; a number
 * outside 0 to 7 gives "Unknown".
 */
#include "game/core/board/BlockType.h"

const char* BlockTypeName(BlockType type) {
    switch (type) {
    case BlockType::Red:
        return "Red";
    case BlockType::Blue:
        return "Blue";
    case BlockType::Yellow:
        return "Yellow";
    case BlockType::Green:
        return "Green";
    case BlockType::Purple:
        return "Purple";
    case BlockType::Bottom:
        return "Bottom";
    case BlockType::Count:
        return "Count";
    case BlockType::OneHit:
        return "OneHit";
    }
    return "Unknown";
}
